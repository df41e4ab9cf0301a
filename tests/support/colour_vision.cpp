/*
 * Colours arrive as sRGB bytes, and all the arithmetic on them starts from the linear light that
 * toLinear returns. A comparison for a given sight runs both colours through seenWith, which
 * rounds back to bytes, then through toLab, and measures the two Lab values. contrastRatio takes a
 * shorter path through relativeLuminance and takes no sight. The functions share only constants,
 * so they can be called in any order.
 */
#include "support/colour_vision.h"

#include <algorithm>
#include <cmath>

namespace vision {
namespace {

constexpr double kPi = 3.14159265358979323846;

double toLinear(uint8_t value) {
    const double c = value / 255.0;
    // Bytes up to 10 take the straight segment: 10 / 255 is 0.0392, 11 / 255 is 0.0431.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

uint8_t fromLinear(double linear) {
    // The sight matrices can leave the range: pure blue under protanopia gives red -0.204868, pure
    // green 1.052583. Unclamped, such values would not fit the byte returned below.
    linear = std::clamp(linear, 0.0, 1.0);
    const double c = linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
    return static_cast<uint8_t>(std::lround(c * 255));
}

// Full-severity dichromacy in linear RGB, after the physiological model of
// Machado, Oliveira and Fernandes (2009).
constexpr double kProtanopia[3][3] = {
    {0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}};
constexpr double kDeuteranopia[3][3] = {
    {0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}};
constexpr double kTritanopia[3][3] = {
    {1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}};

// Both branches give 6/29 at the edge, so the curve has no jump. At 0 it gives 4/29, which makes
// black's lightness 116 * 4/29 - 16 = 0.
double labCurve(double t) {
    constexpr double kEdge = 6.0 / 29.0;
    return t > kEdge * kEdge * kEdge ? std::cbrt(t) : t / (3 * kEdge * kEdge) + 4.0 / 29.0;
}

double degrees(double radians) { return radians * 180.0 / kPi; }
double radians(double degrees) { return degrees * kPi / 180.0; }

}  // namespace

const char* sightName(Sight sight) {
    switch (sight) {
    case Sight::normal: return "normal vision";
    case Sight::protanopia: return "protanopia";
    case Sight::deuteranopia: return "deuteranopia";
    case Sight::tritanopia: return "tritanopia";
    }
    return "?";
}

Rgb seenWith(Sight sight, Rgb colour) {
    const double (*m)[3] = sight == Sight::protanopia     ? kProtanopia
                           : sight == Sight::deuteranopia ? kDeuteranopia
                           : sight == Sight::tritanopia   ? kTritanopia
                                                          : nullptr;
    // Normal sight has no matrix and skips the round trip.
    if (m == nullptr) return colour;
    const double in[3] = {toLinear(colour.red), toLinear(colour.green), toLinear(colour.blue)};
    double out[3];
    // Each row sums to 1 within rounding, so greys stay grey.
    for (int row = 0; row < 3; ++row) out[row] = m[row][0] * in[0] + m[row][1] * in[1] + m[row][2] * in[2];
    return {fromLinear(out[0]), fromLinear(out[1]), fromLinear(out[2])};
}

Lab toLab(Rgb colour) {
    const double r = toLinear(colour.red), g = toLinear(colour.green), b = toLinear(colour.blue);
    // sRGB primaries, D65 white.
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
    // No division here, as white's y is already 1.
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
    const double fx = labCurve(x), fy = labCurve(y), fz = labCurve(z);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

double deltaE2000(const Lab& first, const Lab& second) {
    const double c1 = std::hypot(first.a, first.b);
    const double c2 = std::hypot(second.a, second.b);
    const double meanC7 = std::pow((c1 + c2) / 2, 7);
    // Near 0.5 for greyish pairs and near 0 for vivid ones; both a values are stretched by the
    // same factor.
    const double g = 0.5 * (1 - std::sqrt(meanC7 / (meanC7 + std::pow(25.0, 7))));
    const double a1 = (1 + g) * first.a, a2 = (1 + g) * second.a;
    const double cp1 = std::hypot(a1, first.b), cp2 = std::hypot(a2, second.b);
    auto hue = [](double b, double a) {
        if (a == 0 && b == 0) return 0.0;
        const double h = degrees(std::atan2(b, a));
        return h < 0 ? h + 360 : h;
    };
    const double h1 = hue(first.b, a1), h2 = hue(second.b, a2);

    const double dL = second.lightness - first.lightness;
    const double dC = cp2 - cp1;
    double dh = 0;
    if (cp1 * cp2 != 0) {
        dh = h2 - h1;
        // Takes the short way round the circle: hues 10 and 350 differ by 340, which becomes -20.
        if (dh > 180) dh -= 360;
        else if (dh < -180) dh += 360;
    }
    const double dH = 2 * std::sqrt(cp1 * cp2) * std::sin(radians(dh / 2));

    const double meanL = (first.lightness + second.lightness) / 2;
    const double meanC = (cp1 + cp2) / 2;
    // A grey has hue 0, so with one grey the plain sum is the other colour's hue and must not be
    // halved.
    double meanH = h1 + h2;
    if (cp1 * cp2 != 0) {
        // Hues more than 180 apart average across 0: 350 and 20 give (370 - 360) / 2 = 5, not 185.
        if (std::abs(h1 - h2) <= 180) meanH = (h1 + h2) / 2;
        else if (h1 + h2 < 360) meanH = (h1 + h2 + 360) / 2;
        else meanH = (h1 + h2 - 360) / 2;
    }
    const double t = 1 - 0.17 * std::cos(radians(meanH - 30)) + 0.24 * std::cos(radians(2 * meanH)) +
                     0.32 * std::cos(radians(3 * meanH + 6)) - 0.20 * std::cos(radians(4 * meanH - 63));
    const double rotation = 30 * std::exp(-std::pow((meanH - 275) / 25, 2));
    const double meanC7p = std::pow(meanC, 7);
    const double rc = 2 * std::sqrt(meanC7p / (meanC7p + std::pow(25.0, 7)));
    // Smallest, 1, at mean lightness 50; about 1.75 at 0 or 100, so lightness steps count less
    // there.
    const double sl = 1 + 0.015 * (meanL - 50) * (meanL - 50) / std::sqrt(20 + (meanL - 50) * (meanL - 50));
    const double sc = 1 + 0.045 * meanC;
    const double sh = 1 + 0.015 * meanC * t;
    // Strongest near hue 275 and fading with low chroma. Its size stays below 2, so the sum under
    // the root below cannot go negative.
    const double rt = -std::sin(radians(2 * rotation)) * rc;
    const double l = dL / sl, c = dC / sc, h = dH / sh;
    return std::sqrt(l * l + c * c + h * h + rt * c * h);
}

double deltaE2000(Sight sight, Rgb first, Rgb second) {
    return deltaE2000(toLab(seenWith(sight, first)), toLab(seenWith(sight, second)));
}

double relativeLuminance(Rgb colour) {
    return 0.2126 * toLinear(colour.red) + 0.7152 * toLinear(colour.green) + 0.0722 * toLinear(colour.blue);
}

double contrastRatio(Rgb first, Rgb second) {
    const double a = relativeLuminance(first), b = relativeLuminance(second);
    // Sorting makes the argument order irrelevant, and 0.05 keeps black from dividing by zero:
    // white on black is 1.05 / 0.05 = 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

}  // namespace vision
