// Water on the title picture: two integer wave fields, a drop stamps a disc,
// each step spreads the waves by the eight-neighbour rule, and the render
// bends the picture by the slope of the water.
#include "effects/ripples.h"

#include <cstdlib>
#include <cstring>

#include "video/picture.h"

Ripples* g_ripples = nullptr;

namespace {

constexpr int32_t W = Ripples::kWidth;
constexpr int32_t H = Ripples::kHeight;
constexpr int64_t kSampleLimit = 76799;

bool hasRippleShape(const Picture& picture) {
    return picture.pixels != nullptr && picture.width == W && picture.height == H && picture.pitch == W;
}

// A picture of another shape is resampled once, here at start-up, so the
// effect's fixed addressing never leaves it.
uint8_t* fittedPixels(Picture& picture) {
    if (picture.pixels == nullptr) return nullptr;
    if (!hasRippleShape(picture) && !picture.resize(W, H)) return nullptr;
    return hasRippleShape(picture) ? picture.pixels : nullptr;
}

}  // namespace

Ripples::Ripples(uint8_t* targetPixels, const uint8_t* sourcePixels)
    : target(targetPixels), source(sourcePixels), current(0), damping(5) {
    std::memset(heights, 0, sizeof heights);
}

Ripples::Ripples(Picture& targetPicture, Picture& sourcePicture)
    : Ripples(fittedPixels(targetPicture), fittedPixels(sourcePicture)) {}

void Ripples::drop(int32_t x, int32_t y, int32_t radius, int32_t height) {
    if (x < 0 || y < 0) return;
    // 64-bit so that no argument can overflow the clip; the clipped ranges
    // always lie inside the interior.
    const int64_t cx = x, cy = y, r = radius;
    const int64_t x0 = cx - r < 1 ? 1 - cx : -r;
    const int64_t y0 = cy - r < 1 ? 1 - cy : -r;
    const int64_t x1 = cx + r > W - 1 ? W - 1 - cx : r;
    const int64_t y1 = cy + r > H - 1 ? H - 1 - cy : r;
    if (y0 >= y1) return;
    int32_t* field = heights[current];
    for (int64_t dy = y0; dy < y1; ++dy)
        for (int64_t dx = x0; dx < x1; ++dx)
            if (dx * dx + dy * dy < r * r) field[(cy + dy) * W + cx + dx] = height;
}

void Ripples::step() {
    current = 1 - current;
    int32_t* next = heights[current];
    const int32_t* old = heights[1 - current];
    for (int32_t y = 1; y < H - 1; ++y) {
        for (int32_t x = 1; x < W - 1; ++x) {
            const int32_t k = y * W + x;
            const int32_t s = old[k - W - 1] + old[k - W] + old[k - W + 1] + old[k - 1] + old[k + 1] +
                              old[k + W - 1] + old[k + W] + old[k + W + 1];
            int32_t v = (s >> 2) - next[k];
            v -= v >> damping;
            next[k] = v;
        }
    }
}

void Ripples::render() {
    if (target == nullptr || source == nullptr) return;
    const int32_t* h = heights[current];
    for (int32_t y = 1; y < H - 1; ++y) {
        for (int32_t x = 1; x < W - 1; ++x) {
            const int32_t k = y * W + x;
            const int64_t dy = std::llabs(int64_t(h[k]) - h[k + W]) >> 3;
            const int64_t dx = std::llabs(int64_t(h[k]) - h[k + 1]) >> 3;
            const int64_t i = k + dy * W + dx;
            target[k] = i < kSampleLimit ? source[i] : 0;
        }
    }
}
