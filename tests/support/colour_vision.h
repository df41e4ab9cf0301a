// How far apart two screen colours look, for people with normal colour
// vision and for the three kinds of dichromacy: sRGB to CIELAB, the CIEDE2000
// difference, simulated protanopia, deuteranopia and tritanopia, and the
// contrast ratio of two colours by their relative luminance.
#pragma once

#include <cstdint>

namespace vision {

struct Rgb {
    uint8_t red, green, blue;
};
struct Lab {
    double lightness, a, b;
};

enum class Sight { normal, protanopia, deuteranopia, tritanopia };
constexpr Sight kSights[] = {Sight::normal, Sight::protanopia, Sight::deuteranopia, Sight::tritanopia};
const char* sightName(Sight sight);

// The colour as seen with that sight (the full dichromacy, not a weak form).
Rgb seenWith(Sight sight, Rgb colour);
Lab toLab(Rgb colour);
// CIEDE2000 colour difference; about 1 is a just-noticeable step, and two
// colours of a game should stand tens apart.
double deltaE2000(const Lab& first, const Lab& second);
double deltaE2000(Sight sight, Rgb first, Rgb second);
// Relative luminance, 0 for black to 1 for white.
double relativeLuminance(Rgb colour);
// (lighter + 0.05) / (darker + 0.05): 1 to 21.
double contrastRatio(Rgb first, Rgb second);

}  // namespace vision
