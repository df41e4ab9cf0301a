#include "video/seat_colours.h"

#include <cmath>

namespace {

// The least contrast a trail needs against the field to be seen at once
// (the usual figure for large shapes and bold text).
constexpr double kLeastContrast = 3.0;

// Relative luminance of an sRGB entry, 0 for black to 1 for white.
double luminance(const PaletteEntry& entry) {
    struct Linear {
        double of[256];
        Linear() {
            for (int v = 0; v < 256; ++v) {
                const double c = v / 255.0;
                of[v] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
            }
        }
    };
    static const Linear linear;
    return 0.2126 * linear.of[entry.red] + 0.7152 * linear.of[entry.green] + 0.0722 * linear.of[entry.blue];
}

}  // namespace

uint8_t nextSeatColour(uint8_t colour) {
    for (int i = 0; i < kSeatColourCount; ++i)
        if (kSeatColours[i] == colour) return kSeatColours[(i + 1) % kSeatColourCount];
    return kSeatColours[0];
}

uint8_t visibleSeatColour(const Palette& palette, uint8_t colour) {
    const double seat = luminance(palette.entries[colour]);
    const double ground = luminance(palette.entries[0]);
    const double lighter = seat > ground ? seat : ground;
    const double darker = seat > ground ? ground : seat;
    return lighter + 0.05 >= kLeastContrast * (darker + 0.05) ? colour : kFallbackSeatColour;
}
