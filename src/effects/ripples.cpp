// Water on the title picture: two integer wave fields, a drop stamps a disc,
// each step spreads the waves by the eight-neighbour rule, and the render
// bends the picture by the slope of the water.
#include "effects/ripples.h"

#include <algorithm>
#include <cstring>

#include "effects/ripples_wide.h"
#include "video/picture.h"

Ripples* g_ripples = nullptr;

namespace {

constexpr int32_t W = Ripples::kWidth;
constexpr int32_t H = Ripples::kHeight;
constexpr uint32_t kSampleLimit = kRippleSampleLimit;

// The two per-cell loops of every title frame, also built for wider vector
// units; the loader picks the best the CPU has. Not with clang, whose clones
// of member functions (clang 14) leave the plain symbol undefined at link
// time, and not under the thread sanitizer, whose run-time is not up yet when
// the loader picks a clone.
#if defined(__x86_64__) && defined(__ELF__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define RIPPLES_HOT_LOOP __attribute__((target_clones("avx2", "default")))
#else
#define RIPPLES_HOT_LOOP
#endif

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

namespace {

uint32_t distance(int32_t a, int32_t b) { return a > b ? uint32_t(a) - uint32_t(b) : uint32_t(b) - uint32_t(a); }

// One row of the next field, from the three rows around it in the old one;
// the next field's row holds the field before the old one and is replaced.
[[gnu::always_inline]] inline void stepRow(const int32_t* old, int32_t* next, int32_t y, int32_t shift) {
    // Unsigned sums wrap where the plain int sums would overflow; otherwise
    // they are the same numbers.
    uint32_t columnSums[W];
    const int32_t* __restrict above = old + (y - 1) * W;
    const int32_t* __restrict row = old + y * W;
    const int32_t* __restrict below = old + (y + 1) * W;
    int32_t* __restrict out = next + y * W;
    uint32_t* __restrict sums = columnSums;
    for (int32_t x = 0; x < W; ++x) sums[x] = uint32_t(above[x]) + uint32_t(row[x]) + uint32_t(below[x]);
    // The eight neighbours: three columns of three, less the cell itself.
    for (int32_t x = 1; x < W - 1; ++x) {
        const int32_t s = int32_t(sums[x - 1] + sums[x] + sums[x + 1] - uint32_t(row[x]));
        int32_t v = int32_t(uint32_t(s >> 2) - uint32_t(out[x]));
        v = int32_t(uint32_t(v) - uint32_t(v >> shift));
        out[x] = v;
    }
}

// One row of the picture, bent by the slopes of field rows y and y + 1.
[[gnu::always_inline]] inline void renderRow(const int32_t* h, const uint8_t* from, uint8_t* to, int32_t y) {
    // A displacement of a whole picture or more samples past its end either
    // way; held there, the sums stay small and the result is the same.
    constexpr uint32_t kMostRows = H, kMostColumns = W * H;
    uint32_t samples[W];
    const int32_t* __restrict row = h + y * W;
    const int32_t* __restrict below = row + W;
    uint32_t* __restrict at = samples;
    const uint32_t first = uint32_t(y * W);
    for (int32_t x = 1; x < W - 1; ++x) {
        const uint32_t dy = std::min(distance(row[x], below[x]) >> 3, kMostRows);
        const uint32_t dx = std::min(distance(row[x], row[x + 1]) >> 3, kMostColumns);
        at[x] = first + uint32_t(x) + dy * W + dx;
    }
    // The clamp and the mask of samples past the picture's end are made
    // with the vector unit, so the gather itself is a plain load and
    // store per pixel. Gathered into a local row first, so that no load
    // of the picture waits behind a store into the other one.
    uint8_t keep[W];
    for (int32_t x = 1; x < W - 1; ++x) {
        const uint32_t i = at[x];
        keep[x] = uint8_t(0u - uint32_t(i < kSampleLimit));
        at[x] = std::min(i, kSampleLimit - 1);
    }
    uint8_t gathered[W];
    for (int32_t x = 1; x < W - 1; ++x) gathered[x] = from[at[x]];
    for (int32_t x = 1; x < W - 1; ++x) gathered[x] &= keep[x];
    std::memcpy(to + y * W + 1, gathered + 1, W - 2);
}

// Which form draws each row: the wide one where the CPU has it, except for
// a few rows after a rough one, where the water tends to stay rough and
// the plain form is the quicker.
struct RowForms {
    static constexpr int32_t kPlainAfterRough = 7;
    bool wide = canRenderWide();
    int32_t plainLeft = 0;

    [[gnu::always_inline]] inline void draw(const int32_t* h, const uint8_t* from, uint8_t* to, int32_t y) {
        if (wide && plainLeft == 0) {
            if (renderRowWide(h, from, to, y)) plainLeft = kPlainAfterRough;
            return;
        }
        renderRow(h, from, to, y);
        if (plainLeft > 0) --plainLeft;
    }
};

}  // namespace

RIPPLES_HOT_LOOP void Ripples::step() {
    current = 1 - current;
    // Locals: a store into a field could otherwise alias the members, and
    // the compiler would reload them for every row.
    const int32_t* const old = heights[1 - current];
    int32_t* const next = heights[current];
    const int32_t shift = damping;
    for (int32_t y = 1; y < H - 1; ++y) stepRow(old, next, y, shift);
}

RIPPLES_HOT_LOOP void Ripples::render() {
    if (target == nullptr || source == nullptr) return;
    const int32_t* const h = heights[current];
    const uint8_t* const from = source;
    uint8_t* const to = target;
    RowForms forms;
    for (int32_t y = 1; y < H - 1; ++y) forms.draw(h, from, to, y);
}

RIPPLES_HOT_LOOP void Ripples::stepAndRender() {
    if (target == nullptr || source == nullptr) {
        step();
        return;
    }
    current = 1 - current;
    const int32_t* const old = heights[1 - current];
    int32_t* const next = heights[current];
    const uint8_t* const from = source;
    uint8_t* const to = target;
    const int32_t shift = damping;
    // A picture row is drawn as soon as the field row below it is stepped,
    // while both field rows are still in the nearest cache: the render no
    // longer reads the whole new field back from farther away.
    RowForms forms;
    for (int32_t y = 1; y < H - 1; ++y) {
        stepRow(old, next, y, shift);
        if (y > 1) forms.draw(next, from, to, y - 1);
    }
    forms.draw(next, from, to, H - 2);
}
