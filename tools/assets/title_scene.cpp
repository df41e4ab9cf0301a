/*
 * Paints the title picture and returns one palette index per pixel. buildRibbons projects walls
 * and trails into screen trapezoids sorted far to near; paintScene walks that list for each
 * supersampled point, putting visible colour in one canvas and light that should spread in
 * another. paintTitlePicture shrinks both, blurs the glow at two widths and adds it back, then
 * adds stars, tone-maps and looks up the palette. Camera and Word use final picture pixels, so
 * paintScene scales its sample positions to match.
 */
#include "title_scene.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "canvas.h"
#include "lettering.h"

namespace {

constexpr int kSupersample = 4;

// A pin-hole camera one unit above the arena floor, looking along +Z.
struct Camera {
    // The projections divide by z, so z must be positive. A floor point at z = 3 lands on row 100
    // + 210 / 3 = 170; a point at eye height stays on the horizon at whatever distance.
    float centreX = 160, horizon = 100, focal = 210, eye = 1.0f;
    float screenX(float x, float z) const { return centreX + focal * x / z; }
    float screenY(float z, float height) const { return horizon + focal * (eye - height) / z; }
};

// One straight piece of light wall standing on the floor, seen as a
// trapezoid with vertical left and right edges.
struct Ribbon {
    float x0, z0, x1, z1;  // floor ends, world units
    float height;
    Colour colour;
    float age0, age1;  // trail length behind the head at each end
    bool wall;
    // screen geometry
    float sxLeft, sxRight;
    // The ends again, reordered by screen position, since end 0 may project to the right of end 1.
    // crossAt relies on this order.
    float zLeft, zRight;
    float ageLeft, ageRight;
    float depth;
};

// Consecutive points differ on one axis only, because buildRibbons measures length as the sum of
// both differences. The seat picks the glow colour.
struct Trail {
    int seat;
    std::vector<float> points;  // x, z pairs from the tail to the head
};

constexpr float kArenaHalfWidth = 5.0f, kArenaFar = 16.0f, kNear = 1.05f;
constexpr float kTrailHeight = 0.24f, kWallHeight = 0.34f;

std::vector<Trail> trails() {
    return {
        {1, {-4.5f, 15.0f, -4.5f, 6.4f, -1.9f, 6.4f, -1.9f, 3.7f}},                // orange
        {2, {4.5f, 13.5f, 1.5f, 13.5f, 1.5f, 7.6f, 2.3f, 7.6f, 2.3f, 4.3f}},        // green
        {3, {-4.6f, 11.2f, 0.5f, 11.2f, 0.5f, 9.6f, -0.7f, 9.6f, -0.7f, 6.6f}},    // magenta
        {4, {4.3f, 1.0f, 4.3f, 10.4f, 3.4f, 10.4f, 3.4f, 15.6f}},                  // yellow, running away
    };
}

void addRibbon(std::vector<Ribbon>& out, const Camera& cam, float x0, float z0, float x1, float z1, float height,
               Colour colour, float age0, float age1, bool wall) {
    // Clip to the near plane so nothing projects from behind the eye.
    if (z0 < kNear && z1 < kNear) return;
    if (z0 < kNear || z1 < kNear) {
        // Exactly one end is nearer than kNear here, so z0 and z1 differ. A wall piece from z = 1
        // to 2 gives t = 0.05 and now starts at 1.05; age is cut at the same fraction so the fade
        // does not jump.
        const float t = (kNear - z0) / (z1 - z0);
        const float xc = x0 + t * (x1 - x0), ac = age0 + t * (age1 - age0);
        if (z0 < kNear) x0 = xc, z0 = kNear, age0 = ac;
        else x1 = xc, z1 = kNear, age1 = ac;
    }
    // Built after clipping. The seven zeros stand for the fields from sxLeft to depth, so a new
    // field needs its place in this list.
    Ribbon r{x0, z0, x1, z1, height, colour, age0, age1, wall, 0, 0, 0, 0, 0, 0, 0};
    float sa = cam.screenX(x0, z0), sb = cam.screenX(x1, z1);
    // Dropping these also keeps the division by sxRight - sxLeft in crossAt away from zero.
    if (std::fabs(sa - sb) < 0.05f) return;  // seen edge-on
    if (sa < sb) {
        r.sxLeft = sa, r.sxRight = sb, r.zLeft = z0, r.zRight = z1, r.ageLeft = age0, r.ageRight = age1;
    } else {
        r.sxLeft = sb, r.sxRight = sa, r.zLeft = z1, r.zRight = z0, r.ageLeft = age1, r.ageRight = age0;
    }
    r.depth = 0.5f * (z0 + z1);
    out.push_back(r);
}

std::vector<Ribbon> buildRibbons(const Camera& cam) {
    std::vector<Ribbon> ribbons;
    const Colour wall = glowColour(0);
    const float w = kArenaHalfWidth, far = kArenaFar;
    addRibbon(ribbons, cam, -w, far, w, far, kWallHeight, wall, 0, 0, true);
    // The side walls in pieces, so the depth order against trails holds.
    for (float z = 1.0f; z < far; z += 1.0f) {
        // A side wall in one piece from z = 1 to 16 would sort by its mean depth alone, about 8.5,
        // and so cover or be covered by whole trails wrongly.
        addRibbon(ribbons, cam, -w, z, -w, std::min(z + 1.0f, far), kWallHeight, wall, 0, 0, true);
        addRibbon(ribbons, cam, w, z, w, std::min(z + 1.0f, far), kWallHeight, wall, 0, 0, true);
    }
    for (const Trail& t : trails()) {
        // Ages run from the head backwards; pieces are short for the sort.
        std::vector<float> ages(t.points.size() / 2, 0.0f);
        // The head keeps age 0 and each earlier point adds its distance to the next. The orange
        // trail's legs of 8.6, 2.6 and 2.7 give ages 13.9, 5.3, 2.7 and 0.
        for (size_t i = ages.size() - 1; i > 0; --i)
            ages[i - 1] = ages[i] + std::fabs(t.points[2 * i] - t.points[2 * i - 2]) +
                          std::fabs(t.points[2 * i + 1] - t.points[2 * i - 1]);
        for (size_t i = 0; i + 1 < ages.size(); ++i) {
            const float ax = t.points[2 * i], az = t.points[2 * i + 1];
            const float bx = t.points[2 * i + 2], bz = t.points[2 * i + 3];
            // A leg of 8.6 units becomes 12 pieces; the minimum of 1 prevents a division by zero
            // for a leg of no length.
            const int pieces = std::max(1, int(std::ceil((std::fabs(bx - ax) + std::fabs(bz - az)) / 0.75f)));
            for (int p = 0; p < pieces; ++p) {
                const float u0 = float(p) / float(pieces), u1 = float(p + 1) / float(pieces);
                addRibbon(ribbons, cam, ax + (bx - ax) * u0, az + (bz - az) * u0, ax + (bx - ax) * u1,
                          az + (bz - az) * u1, kTrailHeight, glowColour(t.seat),
                          ages[i] + (ages[i + 1] - ages[i]) * u0, ages[i] + (ages[i + 1] - ages[i]) * u1, false);
            }
        }
    }
    // Farthest first, so paintScene can lay nearer ribbons over farther ones. Ties keep the order
    // in which they were added.
    std::stable_sort(ribbons.begin(), ribbons.end(), [](const Ribbon& a, const Ribbon& b) { return a.depth > b.depth; });
    return ribbons;
}

// Where a screen column crosses the ribbon: the floor distance (perspective
// correct), and the screen rows of its foot and of a given height.
struct Cross {
    float z, age, footY;
};
bool crossAt(const Ribbon& r, float sx, Cross& c) {
    if (sx < r.sxLeft || sx > r.sxRight) return false;
    const float u = (sx - r.sxLeft) / (r.sxRight - r.sxLeft);
    const float inv = (1 - u) / r.zLeft + u / r.zRight;  // 1/z is linear on the screen
    c.z = 1.0f / inv;
    // Turns the screen fraction u into the fraction s along the ribbon's real length. With zLeft
    // 2, zRight 6 and u = 0.5, z is 3 and s is 0.25, so age advances a quarter of the way, not
    // half.
    const float s = (u / r.zRight) / inv;
    c.age = r.ageLeft + s * (r.ageRight - r.ageLeft);
    return true;
}

Colour skyAt(const Camera& cam, float x, float y) {
    const Colour top{0.004f, 0.004f, 0.020f}, low{0.36f, 0.17f, 0.46f};
    // The clamp matters just below the horizon, where paintScene still asks for sky: a negative
    // base would make the fractional power NaN. The exponent keeps the violet low, as halfway up
    // the colour is already about 77 percent of the way to the top one.
    const float t = std::clamp((cam.horizon - y) / cam.horizon, 0.0f, 1.0f);
    Colour c = mix(low, top, std::pow(t, 0.38f));
    // A faint violet bloom behind the name.
    const float ex = (x - 160) / 150, ey = (y - 44) / 46;
    c = c + Colour{0.10f, 0.05f, 0.16f} * std::exp(-(ex * ex + ey * ey) * 2.2f);
    return c;
}

float gridLine(float distancePixels, float halfWidth) {
    return std::clamp(1.0f - distancePixels / halfWidth, 0.0f, 1.0f);
}

Colour floorAt(const Camera& cam, float x, float y) {
    // Inverts Camera::screenY for height 0, so y must lie below the horizon; row 170 gives z = 3.
    const float z = cam.focal * cam.eye / (y - cam.horizon);
    const float wx = (x - cam.centreX) * z / cam.focal;
    const Colour nearColour{0.010f, 0.014f, 0.045f}, farColour{0.20f, 0.10f, 0.30f};
    Colour c = mix(nearColour, farColour, std::exp(-(y - cam.horizon) / 9.0f));
    if (z > kArenaFar || std::fabs(wx) > kArenaHalfWidth) return c;
    // Grid lines every unit, faded with distance and where they crowd.
    const float fx = std::fabs(wx - std::round(wx)) * cam.focal / z;
    // Multiplying by focal * eye / z² converts depth to screen rows. At z = 10 a unit covers only
    // 2.1 rows, so crowdZ is 0 and the cross lines vanish, while the lines running away are still
    // 21 pixels apart and stay.
    const float fz = std::fabs(z - std::round(z)) * cam.focal * cam.eye / (z * z);
    const float crowdX = std::clamp((cam.focal / z - 2.5f) / 8.0f, 0.0f, 1.0f);
    const float crowdZ = std::clamp((cam.focal * cam.eye / (z * z) - 2.5f) / 8.0f, 0.0f, 1.0f);
    // Taking the larger, not the sum, keeps crossings no brighter than the lines themselves.
    const float line = std::max(gridLine(fx, 1.0f) * crowdX, gridLine(fz, 1.0f) * crowdZ);
    const Colour gridColour{0.10f, 0.30f, 0.62f};
    return c + gridColour * (line * (0.25f + 0.75f * std::exp(-z / 7.0f)));
}

// Both canvases must have the same size: paintScene takes its loop limits from colour and writes
// to both.
struct Layers {
    Canvas colour;
    Canvas glow;  // light that spreads into a bloom
};

void paintScene(Layers& layers, const Camera& cam, const std::vector<Ribbon>& ribbons, const Word& word) {
    const float scale = 1.0f / kSupersample;
    for (int py = 0; py < layers.colour.height; ++py) {
        const float y = (float(py) + 0.5f) * scale;
        for (int px = 0; px < layers.colour.width; ++px) {
            const float x = (float(px) + 0.5f) * scale;
            Colour c, glow;
            // The half-pixel margin keeps floorAt's division away from zero and its z below 420.
            const bool onFloor = y > cam.horizon + 0.5f;
            c = onFloor ? floorAt(cam, x, y) : skyAt(cam, x, y);

            // Reflections on the glossy floor first, then the light walls.
            if (onFloor)
                for (const Ribbon& r : ribbons) {
                    Cross k;
                    if (!crossAt(r, x, k)) continue;
                    // A negative height projects below the foot, which mirrors the ribbon; 1.6
                    // stretches the reflection beyond the ribbon's own height.
                    const float foot = cam.screenY(k.z, 0), mirrorTop = cam.screenY(k.z, -r.height * 1.6f);
                    if (y < foot || y > mirrorTop) continue;
                    const float v = (y - foot) / (mirrorTop - foot);
                    const float fade = r.wall ? 0.7f : 0.45f + 0.55f * std::exp(-k.age / 10.0f);
                    // Reflections are added, so they do not hide one another and their order has
                    // no effect. They fade from 0.30 at the foot to nothing at the far end.
                    c = c + r.colour * (0.30f * (1 - v) * (1 - v) * fade);
                }
            for (const Ribbon& r : ribbons) {
                Cross k;
                if (!crossAt(r, x, k)) continue;
                const float foot = cam.screenY(k.z, 0), top = cam.screenY(k.z, r.height);
                if (y > foot || y < top) continue;
                // Runs from 0 at the foot to 1 at the top edge, the opposite way to the rows.
                const float v = (foot - y) / (foot - top);
                const float fade = r.wall ? 0.85f : 0.40f + 0.60f * std::exp(-k.age / 9.0f);
                const float rim = std::clamp(1.0f - (y - top) / 0.9f, 0.0f, 1.0f);  // bright top edge
                Colour body = r.colour * ((0.30f + 0.70f * std::pow(v, 1.4f)) * fade);
                body = mix(body, mix(r.colour, Colour{1, 1, 1}, 0.55f), rim * fade);
                // Opacity grows from 0.55 at the foot to full at the rim, so farther ribbons show
                // through the lower part.
                const float alpha = std::max(0.55f + 0.35f * v, rim);
                c = mix(c, body, alpha);
                // The glow is covered by the same alpha as the colour, so a light behind a nearer
                // ribbon blooms less.
                glow = glow * (1 - alpha) + r.colour * ((0.25f + 0.55f * v + rim) * fade * alpha);
            }
            // The cycles at the heads of the trails.
            for (const Trail& t : trails()) {
                const float hx = t.points[t.points.size() - 2], hz = t.points.back();
                const float cx = cam.screenX(hx, hz), cy = cam.screenY(hz, kTrailHeight * 0.55f);
                // Size falls with distance: about 9 pixels at z = 3.7 and 2 at z = 15.6. The
                // factor 1.6 below flattens the disc.
                const float radius = 0.16f * cam.focal / hz;
                const float d = std::hypot(x - cx, (y - cy) * 1.6f);
                if (d < radius) {
                    const float core = 1 - d / radius;
                    // Reaches full strength once core is 0.4, so the inner 60 percent of the
                    // radius is solid and only the rest blends.
                    c = mix(c, mix(glowColour(t.seat), Colour{1, 1, 1}, 0.7f), std::min(1.0f, core * 2.5f));
                    glow = glow + glowColour(t.seat) * (2.5f * core);
                }
            }

            // The name: a soft shadow, steel letters with a bright rim, and a
            // magenta light around them.
            if (x > word.left - 20 && x < word.right + 20 && y > word.top - 20 && y < word.bottom + 20) {
                // The 20-pixel margin skips the distance search far from the word. It must exceed
                // the half width, the shadow's offset and its soft edge together, here about 5.2 +
                // 2.6 + 1.5.
                const float hw = word.halfWidth;
                // Measuring from a point up and to the left makes the shadow fall down and to the
                // right.
                const float ds = distanceToWord(word, x - 2.0f, y - 2.6f);
                if (ds < hw + 1.5f) c = c * (0.25f + 0.75f * std::clamp((ds - hw) / 1.5f, 0.0f, 1.0f));
                const float d = distanceToWord(word, x, y);
                if (d < hw) {
                    const float v = std::clamp((y - (word.top - hw)) / (word.bottom - word.top + 2 * hw), 0.0f, 1.0f);
                    // Two gradients meet in a hard step at 0.52, from mid blue to near black,
                    // which reads as a horizon mirrored in polished metal.
                    Colour steel = v < 0.52f
                                       ? mix(Colour{0.86f, 0.93f, 1.0f}, Colour{0.26f, 0.38f, 0.74f}, v / 0.52f)
                                       : mix(Colour{0.05f, 0.06f, 0.24f}, Colour{0.60f, 0.74f, 1.0f}, (v - 0.52f) / 0.48f);
                    const float rim = std::clamp((d - (hw - 1.4f)) / 1.4f, 0.0f, 1.0f);
                    steel = mix(steel, Colour{1.0f, 0.78f, 0.96f}, rim * 0.8f);
                    c = steel;
                    // The letter hides nine tenths of the light behind it, and its own comes
                    // mainly from the rim, so the bloom outlines the letters.
                    glow = glow * 0.1f + Colour{1.0f, 0.24f, 0.80f} * (0.04f + 0.55f * rim);
                }
            }
            layers.colour.at(px, py) = c;
            layers.glow.at(px, py) = glow;
        }
    }
}

// Bright spots keep their hue while going towards white instead of
// clipping to flat colour.
Colour toneMap(Colour c) {
    // Colour (2, 1, 0.5) is scaled to (1, 0.5, 0.25) and gains 0.5 of white, giving (1.5, 1,
    // 0.75); nearestEntry clips what is still above 1.
    const float peak = std::max({c.r, c.g, c.b});
    if (peak > 1.0f) {
        const float spill = std::min(0.6f, (peak - 1.0f) * 0.5f);
        c = c * (1.0f / peak) + Colour{spill, spill, spill};
    }
    return c;
}

void addStars(Canvas& picture, const Camera& cam, const Word& word) {
    uint32_t state = 20261220u;  // fixed: the picture is the same on every build
    auto next = [&state]() {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits fit a float exactly, so the result stays below 1.
        return float(state >> 8) / float(1u << 24);
    };
    for (int i = 0; i < 110; ++i) {
        const int x = int(next() * kTitleWidth), y = int(next() * (cam.horizon - 12));
        const float brightness = 0.20f + 0.8f * std::pow(next(), 3.0f);
        // Skipping only after all three draws keeps the other stars where they are when the word's
        // box changes.
        if (x > word.left - 8 && x < word.right + 8 && y > word.top - 8 && y < word.bottom + 8) continue;
        picture.at(x, y) = picture.at(x, y) + Colour{0.80f, 0.86f, 1.0f} * brightness;
    }
}

}  // namespace

std::vector<uint8_t> paintTitlePicture(const PaletteTable& palette) {
    const Camera cam;
    const std::vector<Ribbon> ribbons = buildRibbons(cam);
    const Word word = layoutTitle(39.5f, 14.0f, 8.4f);

    Layers layers{Canvas(kTitleWidth * kSupersample, kTitleHeight * kSupersample),
                  Canvas(kTitleWidth * kSupersample, kTitleHeight * kSupersample)};
    paintScene(layers, cam, ribbons, word);
    Canvas picture = downsample(layers.colour, kSupersample);
    const Canvas glow = downsample(layers.glow, kSupersample);
    // Blurring after the shrink makes these widths final picture pixels.
    const Canvas nearGlow = blur(glow, 1.3f), wideGlow = blur(glow, 5.5f);
    for (size_t i = 0; i < picture.pixels.size(); ++i)
        picture.pixels[i] = picture.pixels[i] + nearGlow.pixels[i] * 0.55f + wideGlow.pixels[i] * 0.75f;
    // Added at final size and after the bloom, so each star stays one sharp pixel without a halo.
    addStars(picture, cam, word);

    std::vector<uint8_t> indices(picture.pixels.size());
    for (size_t i = 0; i < picture.pixels.size(); ++i)
        indices[i] = uint8_t(nearestEntry(palette, toneMap(picture.pixels[i])));
    return indices;
}
