// The game's 256 colours: black, ramps for the title art, the text red, its
// dim form, and the ten seat colours at 250 to 254 and 80 to 84.
#pragma once

#include <array>
#include <cstdint>

#include "canvas.h"

struct Rgb8 {
    uint8_t red, green, blue;
};
using PaletteTable = std::array<Rgb8, 256>;

namespace slots {
constexpr int kBlack = 0;
constexpr int kNightFirst = 1, kNightCount = 47;      // sky and floor: black to violet haze
constexpr int kSeatRampFirst = 48, kSeatRampCount = 32;  // five glow ramps, one per seat colour
constexpr int kChromeFirst = 208, kChromeCount = 32;  // the lettering's steel
constexpr int kHazeFirst = 240, kHazeCount = 9;       // violet to pink, above the horizon
constexpr int kTextRed = 249;
constexpr int kSeatFirst = 250, kSeatCount = 5;       // 250 is also the arena wall
constexpr int kWhite = 255;
// Entries the title art never came to (the darkest of the second glow ramp),
// taken for the five later seat colours and the dim text.
constexpr int kLaterSeatFirst = 80, kLaterSeatCount = 5;
constexpr int kTextDim = 85;
}  // namespace slots

// The five lights of the title art (the wall and four trails, and the glow
// ramps they fade through).
Colour glowColour(int seat);  // 0 to 4
// The seat colours at palette entries 250 to 254 (seats 0 to 4) and 80 to
// 84 (seats 5 to 9), chosen apart from each other for every kind of colour
// vision, and each bright on black.
Rgb8 seatColour(int seat);  // 0 to 9
// Which entry holds that seat's colour.
int seatEntry(int seat);
// The text red at 249: the nearest entry to the game's text colour, and
// bright enough to read on black.
constexpr Rgb8 kTextRed = {236, 28, 28};
// At 85: the text red dimmed, for what is not lit (about 2.5:1 on black,
// half the text's contrast).
constexpr Rgb8 kTextDim = {150, 36, 36};
PaletteTable designPalette();
// The nearest palette entry to each pixel (colours clipped to 0..1) among
// the art's own entries: the text red and the seat colours are the game's,
// and the picture keeps its look whatever they are.
std::array<int, 3> toBytes(Colour c);
int nearestEntry(const PaletteTable& palette, Colour c);
