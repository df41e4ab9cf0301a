// Pictures decoded from BMP files into the display palette, and the
// nearest-pixel stretched copy that puts the title picture on the screen.
#include "video/picture.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define PICTURE_SHUFFLE_ROWS 1
#endif

#include "platform/platform.h"
#include "video/palette.h"

Picture* g_titleCopy = nullptr;
Picture* g_titlePicture = nullptr;

Picture::Picture(const char* fileName, const Palette& palette) {
    platform::Rgb colours[256];
    for (int i = 0; i < 256; ++i)
        colours[i] = {palette.entries[i].red, palette.entries[i].green, palette.entries[i].blue};
    platform::Image8 image = platform::imageLoadBmp(fileName, colours);
    if (image.pixels == nullptr) return;
    width = image.width;
    height = image.height;
    pitch = image.pitch;
    pixels = image.pixels;
}

Picture::~Picture() {
    platform::Image8 image;
    image.width = width;
    image.height = height;
    image.pitch = pitch;
    image.pixels = pixels;
    platform::imageFree(image);
    pixels = nullptr;
}

void Picture::remap(const uint8_t table[256]) {
    if (pixels == nullptr) return;
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = pixels + static_cast<ptrdiff_t>(y) * pitch;
        for (int32_t x = 0; x < width; ++x) row[x] = table[row[x]];
    }
}

bool Picture::resize(int32_t newWidth, int32_t newHeight) {
    if (pixels == nullptr || newWidth <= 0 || newHeight <= 0) return false;
    // The decoder's allocator, so that imageFree releases either.
    const int64_t count = int64_t(newWidth) * newHeight;
    uint8_t* out = new (std::nothrow) uint8_t[size_t(count)];
    if (out == nullptr) return false;
    for (int64_t y = 0; y < newHeight; ++y) {
        const int64_t sy = (2 * y + 1) * height / (2 * int64_t(newHeight));
        const uint8_t* row = pixels + sy * pitch;
        for (int64_t x = 0; x < newWidth; ++x) out[y * newWidth + x] = row[(2 * x + 1) * width / (2 * int64_t(newWidth))];
    }
    platform::Image8 old;
    old.pixels = pixels;
    platform::imageFree(old);
    width = newWidth;
    height = newHeight;
    pitch = newWidth;
    pixels = out;
    return true;
}

namespace {

struct ColumnRun {
    int32_t column;  // of the picture
    int32_t length;  // output pixels that show it
};
constexpr int32_t kMostRuns = 2048;

void fillRuns(const uint8_t* row, const ColumnRun* runs, int32_t count, uint8_t* out, uint8_t* end) {
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t value = row[runs[i].column];
        const int32_t length = runs[i].length;
        if (length <= 8 && end - out >= 8) {
            // Writes past the run are overwritten by the runs that follow.
            const uint64_t eight = value * 0x0101010101010101ull;
            std::memcpy(out, &eight, 8);
        } else {
            std::memset(out, value, size_t(length));
        }
        out += length;
    }
}

// Sixteen output bytes at a time: each block is one load of the picture
// row and a byte shuffle, where the CPU has one.
struct ShuffleBlocks {
    static constexpr int32_t kMost = 512;
    int32_t count = 0;
    int32_t start[kMost];      // picture column of the block's first byte
    uint8_t order[kMost][16];  // each output byte's offset from it
};

#ifdef PICTURE_SHUFFLE_ROWS
bool canShuffle() {
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}

__attribute__((target("ssse3"))) void shuffleRow(const uint8_t* row, const ShuffleBlocks& blocks, uint8_t* out) {
    for (int32_t b = 0; b < blocks.count; ++b) {
        const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + blocks.start[b]));
        const __m128i order = _mm_loadu_si128(reinterpret_cast<const __m128i*>(blocks.order[b]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * b), _mm_shuffle_epi8(in, order));
    }
}
#else
bool canShuffle() { return false; }
void shuffleRow(const uint8_t*, const ShuffleBlocks&, uint8_t*) {}
#endif

// Sixty-four output bytes at a time: one masked load of the picture row
// (never past its end) and a byte permute, where the CPU has one. Every
// output column of an enlargement is in a block, the last one partial.
struct PermuteBlocks {
    static constexpr int32_t kMost = 128;
    int32_t count = 0;
    int32_t columns = 0;       // output columns in all
    int32_t start[kMost];      // picture column of the block's first byte
    uint8_t order[kMost][64];  // each output byte's offset from it
};

std::atomic<bool> s_widePermutesAllowed{true};

#ifdef PICTURE_SHUFFLE_ROWS
bool canPermute() {
    static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                            __builtin_cpu_supports("avx512vbmi");
    return has && s_widePermutesAllowed.load(std::memory_order_relaxed);
}

__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void permuteRow(const uint8_t* row, int32_t pictureWidth,
                                                                         const PermuteBlocks& blocks, uint8_t* out) {
    for (int32_t b = 0; b < blocks.count; ++b) {
        const int32_t columns = std::min(64, blocks.columns - 64 * b);
        const int32_t inside = std::min(64, pictureWidth - blocks.start[b]);
        const __mmask64 stored = columns == 64 ? ~__mmask64{0} : (__mmask64{1} << columns) - 1;
        const __mmask64 loaded = inside == 64 ? ~__mmask64{0} : (__mmask64{1} << inside) - 1;
        const __m512i in = _mm512_maskz_loadu_epi8(loaded, row + blocks.start[b]);
        const __m512i order = _mm512_loadu_si512(blocks.order[b]);
        // The zero-masked form, all lanes on: GCC 12 warns of the plain
        // form's undefined pass-through operand.
        _mm512_mask_storeu_epi8(out + 64 * b, stored, _mm512_maskz_permutexvar_epi8(~__mmask64{0}, order, in));
    }
}
#else
bool canPermute() { return false; }
void permuteRow(const uint8_t*, int32_t, const PermuteBlocks&, uint8_t*) {}
#endif

// Blocks for all output columns of runs; false when some block's 64 bytes
// would come from further than 64 picture bytes apart.
bool planPermutes(const ColumnRun* runs, int32_t runCount, PermuteBlocks& blocks) {
    blocks.count = 0;
    blocks.columns = 0;
    int32_t filled = 0;
    for (int32_t i = 0; i < runCount; ++i) {
        for (int32_t j = 0; j < runs[i].length; ++j) {
            if (filled == 0) {
                if (blocks.count == PermuteBlocks::kMost) return false;
                blocks.start[blocks.count++] = runs[i].column;
            }
            const int32_t offset = runs[i].column - blocks.start[blocks.count - 1];
            if (offset > 63) return false;
            blocks.order[blocks.count - 1][filled] = uint8_t(offset);
            filled = (filled + 1) % 64;
            ++blocks.columns;
        }
    }
    // The unused bytes of a partial last block are never stored.
    if (filled > 0) std::fill(blocks.order[blocks.count - 1] + filled, blocks.order[blocks.count - 1] + 64, uint8_t(0));
    return blocks.count > 0;
}

// Blocks for the output columns of runs, as long as each block's sixteen
// bytes come from sixteen picture bytes that lie inside the row.
void planBlocks(const ColumnRun* runs, int32_t runCount, int32_t pictureWidth, ShuffleBlocks& blocks) {
    blocks.count = 0;
    int32_t columns[16];
    int32_t filled = 0;
    for (int32_t i = 0; i < runCount; ++i) {
        for (int32_t j = 0; j < runs[i].length; ++j) {
            columns[filled++] = runs[i].column;
            if (filled < 16) continue;
            filled = 0;
            const int32_t start = columns[0];
            if (blocks.count == ShuffleBlocks::kMost || columns[15] - start > 15 || start + 16 > pictureWidth) return;
            blocks.start[blocks.count] = start;
            for (int32_t k = 0; k < 16; ++k) blocks.order[blocks.count][k] = uint8_t(columns[k] - start);
            ++blocks.count;
        }
    }
}

// Where the runs stand at output column `from`: the run it falls in and how
// much of that run lies before it.
struct RunPosition {
    int32_t run = 0;
    int32_t cut = 0;
};
RunPosition runAt(const ColumnRun* runs, int32_t count, int32_t from) {
    RunPosition at;
    int32_t position = 0;
    while (at.run < count && position + runs[at.run].length <= from) position += runs[at.run++].length;
    at.cut = from - position;
    return at;
}

// The output bytes from `at` on, by runs.
void fillRunsFrom(const uint8_t* row, const ColumnRun* runs, int32_t count, RunPosition at, uint8_t* out,
                  uint8_t* end) {
    if (at.run >= count) return;
    const ColumnRun& cut = runs[at.run];
    std::memset(out, row[cut.column], size_t(cut.length - at.cut));
    fillRuns(row, runs + at.run + 1, count - at.run - 1, out + cut.length - at.cut, end);
}

}  // namespace

void stretchPicture(const Picture& picture, const Rect& source, uint8_t* buffer, int32_t pitch,
                    int32_t bufferWidth, int32_t bufferHeight, const Rect& dest) {
    if (picture.pixels == nullptr || buffer == nullptr) return;
    const int64_t srcW = int64_t(source.right) - source.left, srcH = int64_t(source.bottom) - source.top;
    const int64_t dstW = int64_t(dest.right) - dest.left, dstH = int64_t(dest.bottom) - dest.top;
    if (srcW <= 0 || srcH <= 0 || dstW <= 0 || dstH <= 0) return;

    // Destination columns and rows inside the buffer whose sample (the
    // source pixel under the centre of the destination pixel) lies inside
    // the picture; the mapping itself is that of the unclipped rectangles.
    auto sampleOf = [](int64_t d, int64_t dStart, int64_t dLen, int64_t sStart, int64_t sLen) {
        return sStart + ((2 * (d - dStart) + 1) * sLen) / (2 * dLen);
    };
    int64_t x0 = dest.left < 0 ? 0 : dest.left, x1 = dest.right > bufferWidth ? bufferWidth : dest.right;
    int64_t y0 = dest.top < 0 ? 0 : dest.top, y1 = dest.bottom > bufferHeight ? bufferHeight : dest.bottom;
    while (x0 < x1 && sampleOf(x0, dest.left, dstW, source.left, srcW) < 0) ++x0;
    while (x0 < x1 && sampleOf(x1 - 1, dest.left, dstW, source.left, srcW) >= picture.width) --x1;
    while (y0 < y1 && sampleOf(y0, dest.top, dstH, source.top, srcH) < 0) ++y0;
    while (y0 < y1 && sampleOf(y1 - 1, dest.top, dstH, source.top, srcH) >= picture.height) --y1;
    if (x0 >= x1 || y0 >= y1) return;

    // Column samples advance by a fixed quotient and remainder: no division
    // per pixel in the frame's hottest copy.
    const int64_t den = 2 * dstW, step = 2 * srcW;
    const int64_t stepQ = step / den, stepR = step % den;
    const int64_t num0 = (2 * (x0 - dest.left) + 1) * srcW;
    const int64_t q0 = source.left + num0 / den, r0 = num0 % den;

    // Enlarged, a row is runs of one picture pixel each: found once here,
    // then filled eight bytes at a time.
    ColumnRun runs[kMostRuns];
    int32_t runCount = 0;
    if (dstW >= srcW) {
        int64_t q = q0, r = r0;
        for (int64_t x = x0; x < x1 && runCount <= kMostRuns; ++x) {
            if (runCount > 0 && runs[runCount - 1].column == q) {
                ++runs[runCount - 1].length;
            } else if (runCount < kMostRuns) {
                runs[runCount++] = ColumnRun{int32_t(q), 1};
            } else {
                runCount = kMostRuns + 1;  // too many: the plain way below
            }
            q += stepQ;
            r += stepR;
            if (r >= den) {
                r -= den;
                ++q;
            }
        }
    }
    const bool byRuns = dstW >= srcW && runCount <= kMostRuns;
    PermuteBlocks permutes;
    const bool byPermutes = byRuns && canPermute() && planPermutes(runs, runCount, permutes);
    ShuffleBlocks blocks;
    if (byRuns && !byPermutes && canShuffle()) planBlocks(runs, runCount, picture.width, blocks);
    const RunPosition afterBlocks = runAt(runs, runCount, 16 * blocks.count);

    const uint8_t* previousSource = nullptr;
    const uint8_t* previousOut = nullptr;
    for (int64_t y = y0; y < y1; ++y) {
        const uint8_t* row = picture.pixels + sampleOf(y, dest.top, dstH, source.top, srcH) * picture.pitch;
        uint8_t* out = buffer + y * pitch;
        // Enlarged, most screen rows repeat the one above: copy it whole.
        if (row == previousSource) {
            std::memcpy(out + x0, previousOut + x0, size_t(x1 - x0));
            continue;
        }
        previousSource = row;
        previousOut = out;
        if (byPermutes) {
            permuteRow(row, picture.width, permutes, out + x0);
            continue;
        }
        if (byRuns) {
            shuffleRow(row, blocks, out + x0);
            if (blocks.count == 0)
                fillRuns(row, runs, runCount, out + x0, out + x1);
            else
                fillRunsFrom(row, runs, runCount, afterBlocks, out + x0 + 16 * blocks.count, out + x1);
            continue;
        }
        int64_t q = q0, r = r0;
        for (int64_t x = x0; x < x1; ++x) {
            out[x] = row[q];
            q += stepQ;
            r += stepR;
            if (r >= den) {
                r -= den;
                ++q;
            }
        }
    }
}

void allowWidePictureRows(bool allowed) { s_widePermutesAllowed.store(allowed, std::memory_order_relaxed); }
