#include "palette_design.h"

#include <cmath>
#include <cstddef>

namespace {

uint8_t toByte(float v) {
    v = v < 0 ? 0 : v > 1 ? 1 : v;
    return uint8_t(std::lround(v * 255));
}
Rgb8 toRgb8(Colour c) { return {toByte(c.r), toByte(c.g), toByte(c.b)}; }

// Piecewise-linear ramp through evenly spaced key colours.
Colour ramp(const Colour* keys, int keyCount, float t) {
    const float at = t * float(keyCount - 1);
    int i = int(at);
    if (i >= keyCount - 1) i = keyCount - 2;
    return mix(keys[i], keys[i + 1], at - float(i));
}

}  // namespace

Colour glowColour(int seat) {
    static const Colour colours[slots::kSeatCount] = {
        {0.16f, 0.86f, 1.00f},  // cyan: the wall
        {1.00f, 0.46f, 0.06f},  // orange
        {0.36f, 1.00f, 0.24f},  // green
        {1.00f, 0.24f, 0.80f},  // magenta
        {1.00f, 0.93f, 0.22f},  // yellow
    };
    return colours[seat];
}

Rgb8 seatColour(int seat) {
    // Found by searching for the five colours whose closest pair is farthest
    // apart (CIEDE2000) with normal sight and simulated protanopia,
    // deuteranopia and tritanopia, each at least 4.5:1 on black, keeping the
    // old hues where the search allowed: cyan, orange, blue, magenta, yellow.
    // Green went: for red-blind and green-blind eyes it is the yellow.
    // The five after them were searched the same way with the first five
    // fixed, and kept 15 apart from the text red: ten bright colours cannot
    // all stay as far apart as five, so these are the softer tones between.
    static const Rgb8 colours[2 * slots::kSeatCount] = {
        {43, 255, 243},   // 250 cyan: the default and the wall
        {236, 154, 107},  // 251 apricot
        {101, 148, 255},  // 252 cornflower blue
        {220, 32, 151},   // 253 magenta
        {255, 255, 0},    // 254 yellow
        {224, 255, 178},  // 80 pale lime
        {158, 170, 204},  // 81 lavender grey
        {174, 140, 144},  // 82 dusty rose
        {0, 134, 94},     // 83 sea green
        {208, 196, 178},  // 84 sand
    };
    return colours[seat];
}

int seatEntry(int seat) {
    return seat < slots::kSeatCount ? slots::kSeatFirst + seat : slots::kLaterSeatFirst + seat - slots::kSeatCount;
}

namespace {

// Entries the title art may use: not the text's nor the seats', which are
// the game's to choose.
bool isArtEntry(int i) {
    if (i >= slots::kTextRed && i < slots::kSeatFirst + slots::kSeatCount) return false;
    return i < slots::kLaterSeatFirst || i > slots::kTextDim;
}

}  // namespace

PaletteTable designPalette() {
    PaletteTable p{};
    p[slots::kBlack] = {0, 0, 0};

    const Colour night[] = {{0.010f, 0.010f, 0.035f}, {0.035f, 0.045f, 0.140f}, {0.100f, 0.090f, 0.300f},
                            {0.260f, 0.150f, 0.440f}, {0.480f, 0.260f, 0.600f}};
    for (int i = 0; i < slots::kNightCount; ++i)
        p[size_t(slots::kNightFirst + i)] = toRgb8(ramp(night, 5, float(i) / float(slots::kNightCount - 1)));

    // Each seat ramp rises from near black to the full colour with more
    // steps in the dark (glows fade out smoothly), then turns towards white
    // for the hot cores of trails.
    for (int s = 0; s < slots::kSeatCount; ++s) {
        const Colour c = glowColour(s);
        for (int j = 0; j < slots::kSeatRampCount; ++j) {
            const float t = float(j + 1) / float(slots::kSeatRampCount);
            Colour v;
            if (t <= 0.75f) v = c * std::pow(t / 0.75f, 1.7f);
            else v = mix(c, {1, 1, 1}, (t - 0.75f) / 0.25f * 0.8f);
            p[size_t(slots::kSeatRampFirst + s * slots::kSeatRampCount + j)] = toRgb8(v);
        }
    }

    const Colour chrome[] = {{0.02f, 0.03f, 0.10f}, {0.10f, 0.16f, 0.38f}, {0.30f, 0.44f, 0.74f},
                             {0.66f, 0.80f, 0.98f}, {0.96f, 0.98f, 1.00f}};
    for (int i = 0; i < slots::kChromeCount; ++i)
        p[size_t(slots::kChromeFirst + i)] = toRgb8(ramp(chrome, 5, float(i) / float(slots::kChromeCount - 1)));

    const Colour haze[] = {{0.56f, 0.30f, 0.64f}, {0.80f, 0.42f, 0.74f}, {1.00f, 0.70f, 0.86f}};
    for (int i = 0; i < slots::kHazeCount; ++i)
        p[size_t(slots::kHazeFirst + i)] = toRgb8(ramp(haze, 3, float(i) / float(slots::kHazeCount - 1)));

    p[slots::kTextRed] = kTextRed;
    p[slots::kTextDim] = kTextDim;
    for (int s = 0; s < 2 * slots::kSeatCount; ++s) p[size_t(seatEntry(s))] = seatColour(s);
    p[slots::kWhite] = {255, 255, 255};
    return p;
}

std::array<int, 3> toBytes(Colour c) { return {toByte(c.r), toByte(c.g), toByte(c.b)}; }

int nearestEntry(const PaletteTable& palette, Colour c) {
    const std::array<int, 3> v = toBytes(c);
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; i < 256; ++i) {
        if (!isArtEntry(i)) continue;
        // Green weighs most and blue least, roughly as the eye sees it.
        const long dr = long(palette[size_t(i)].red) - v[0];
        const long dg = long(palette[size_t(i)].green) - v[1];
        const long db = long(palette[size_t(i)].blue) - v[2];
        const long d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}
