/*
 * Renders the icon by treating the picture as a function of position. paintIcon lays a 4 by 4 grid
 * of points in each pixel, sample gives each point a colour and a coverage, and the sums become
 * RGBA bytes. Shapes are fractions of the icon's side, so the same constants serve different
 * sizes. In sample, distances to the tile edge and the trails choose what is drawn, later shapes
 * covering earlier ones.
 */
#include "icon_design.h"

#include <algorithm>
#include <cmath>

#include "palette_design.h"

namespace {

struct Point {
    float x, y;
};

// Shapes in units of the icon's side, (0, 0) top left.
constexpr float kTileInset = 0.04f, kTileRadius = 0.17f;
constexpr float kWallInset = 0.15f, kWallHalf = 0.022f;
constexpr float kGapTop = 0.29f, kGapBottom = 0.43f;  // the hole in the right wall
constexpr float kTrailHalf = 0.034f;

// The last point lies past the right edge, so the tile's border cuts this trail instead of a
// square end. Its height, 0.36, is the middle of the gap from 0.29 to 0.43.
constexpr Point kEscaped[] = {{0.27f, 0.80f}, {0.27f, 0.36f}, {1.10f, 0.36f}};
constexpr Point kRacing[] = {{0.74f, 0.74f}, {0.44f, 0.74f}, {0.44f, 0.56f}, {0.64f, 0.56f}};

// Square-ended strokes suit trails that turn by quarter turns: the distance
// in the maximum norm to the nearest segment.
template <size_t N>
float trailDistance(Point p, const Point (&line)[N]) {
    float best = 1e9f;
    for (size_t i = 0; i + 1 < N; ++i) {
        const Point a = line[i], b = line[i + 1];
        // Each term is positive only outside the segment's span on that axis. A slanted segment
        // would count as its whole bounding box, so the points must turn squarely.
        const float dx = std::max({std::min(a.x, b.x) - p.x, p.x - std::max(a.x, b.x), 0.0f});
        const float dy = std::max({std::min(a.y, b.y) - p.y, p.y - std::max(a.y, b.y), 0.0f});
        best = std::min(best, std::max(dx, dy));
    }
    return best;
}

// Inside the rounded tile: the signed distance to its edge, negative inside.
float tileDistance(Point p) {
    const float half = 0.5f - kTileInset;
    // With p at (0.5, 0.02), qx is -0.29 and qy is 0.19, giving 0.19 - 0.17 = 0.02, just outside.
    const float qx = std::fabs(p.x - 0.5f) - half + kTileRadius;
    const float qy = std::fabs(p.y - 0.5f) - half + kTileRadius;
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - kTileRadius;
}

bool onWall(Point p) {
    const float lo = kWallInset, hi = 1 - kWallInset;
    const bool inBand = p.x > lo - kWallHalf && p.x < hi + kWallHalf && p.y > lo - kWallHalf && p.y < hi + kWallHalf;
    const bool inside = p.x > lo + kWallHalf && p.x < hi - kWallHalf && p.y > lo + kWallHalf && p.y < hi - kWallHalf;
    // Limiting x to the right side keeps the left wall whole at the same height.
    const bool inGap = p.x > hi - 2 * kWallHalf && p.y > kGapTop && p.y < kGapBottom;
    return inBand && !inside && !inGap;
}

struct Rgba {
    Colour colour;
    float alpha = 0;
};

Rgba sample(Point p) {
    // Outside points keep zero alpha, and paintIcon weights colours by alpha, so their black never
    // darkens the tile's edge.
    if (tileDistance(p) > 0) return {};
    Rgba out;
    out.alpha = 1;
    out.colour = mix(Colour{0.05f, 0.02f, 0.13f}, Colour{0.13f, 0.04f, 0.22f}, p.y);

    const Colour wall = glowColour(0), escaped = glowColour(1), racing = glowColour(2);
    const float escapedDistance = trailDistance(p, kEscaped);
    const float racingDistance = trailDistance(p, kRacing);
    // A soft glow under the trails, then the trails and wall themselves.
    const float glow = 0.55f * (std::exp(-escapedDistance / 0.035f) + std::exp(-racingDistance / 0.035f));
    out.colour = out.colour + mix(escaped, racing, racingDistance < escapedDistance ? 1.0f : 0.0f) * std::min(glow, 0.6f);
    if (onWall(p)) out.colour = wall;
    if (escapedDistance < kTrailHalf) out.colour = escaped;
    if (racingDistance < kTrailHalf) out.colour = racing;
    // The racing cycle's head, white hot.
    const Point head = kRacing[std::size(kRacing) - 1];
    if (std::max(std::fabs(p.x - head.x), std::fabs(p.y - head.y)) < kTrailHalf * 1.3f) out.colour = Colour{1, 1, 1};
    return out;
}

uint8_t toByte(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

}  // namespace

std::vector<uint8_t> paintIcon(int size) {
    constexpr int kSamples = 4;
    std::vector<uint8_t> rgba(size_t(size) * size_t(size) * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            Colour sum;
            float alpha = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const Point p{(float(x) + (float(sx) + 0.5f) / kSamples) / float(size),
                                  (float(y) + (float(sy) + 0.5f) / kSamples) / float(size)};
                    const Rgba s = sample(p);
                    sum = sum + s.colour * s.alpha;
                    alpha += s.alpha;
                }
            }
            uint8_t* px = rgba.data() + (size_t(y) * size_t(size) + size_t(x)) * 4;
            // Colours are stored unpremultiplied, as PNG wants them.
            const float k = alpha > 0 ? 1 / alpha : 0;
            // If 8 of 16 samples fall inside, dividing by 8 keeps the full colour while alpha
            // becomes 128. A pixel wholly outside uses a factor of zero, which avoids dividing by
            // zero.
            px[0] = toByte(sum.r * k);
            px[1] = toByte(sum.g * k);
            px[2] = toByte(sum.b * k);
            px[3] = toByte(alpha / (kSamples * kSamples));
        }
    }
    return rgba;
}
