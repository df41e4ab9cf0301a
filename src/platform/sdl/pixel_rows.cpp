/*
 * Turns rows of palette indices into screen pixels and stretches such a row over a wider output. A
 * ColumnSpread is planned once for a pair of widths; spread then reuses its tables row after row,
 * so plan has to run first. Both stages pick a vector or plain loop at run time from the CPU's
 * features and one shared switch, and both loops give the same pixels. The vector look-up reads
 * the split byte planes while the plain one reads the whole colours, so splitColours must run
 * again whenever the colours change.
 */
#include "platform/sdl/pixel_rows.h"

#include <algorithm>
#include <atomic>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define PIXEL_ROWS_X86 1
#endif

namespace sdl {

namespace {

// Relaxed access is enough because the flag guards no other data; a row sees either the old or the
// new setting, and both are correct.
std::atomic<bool> s_wideRowsAllowed{true};

void lookUpPlain(const uint8_t* in, int32_t count, const uint32_t* colours, uint32_t* __restrict out) {
    for (int32_t x = 0; x < count; ++x) out[x] = colours[in[x]];
}

// Each frame pixel written over its output columns; where none is shown more
// than twice, as two stores that the next pixel partly overwrites.
void spreadPlain(const uint32_t* row, const int32_t* start, int32_t frameWidth, int32_t outputWidth, bool atMostTwo,
                 uint32_t* __restrict out) {
    // The last pixel stays out of the loop because its second store could pass the row's end.
    // Widths 3 to 4 give starts 0, 1, 3: a pair at 3 would also write out[4].
    const int32_t last = frameWidth - 1;
    for (int32_t x = 0; x < last; ++x) {
        const uint32_t c = row[x];
        if (atMostTwo) {
            // A pixel shown once still writes two columns; the next pixel starts on the second and
            // replaces it, so x has to ascend.
            out[start[x]] = c;
            out[start[x] + 1] = c;
        } else {
            for (int32_t d = start[x]; d < start[x + 1]; ++d) out[d] = c;
        }
    }
    for (int32_t d = start[last]; d < outputWidth; ++d) out[d] = row[last];
}

#ifdef PIXEL_ROWS_X86
bool canLookUpWide() {
    // The CPU is asked once, on the first call, while the switch is read again on every call.
    static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                            __builtin_cpu_supports("avx512vbmi");
    return has && s_wideRowsAllowed.load(std::memory_order_relaxed);
}

bool canSpreadWide() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has && s_wideRowsAllowed.load(std::memory_order_relaxed);
}

// Sixty-four pixels per step: each of a colour's four bytes is a 256-entry
// byte table held in four registers, looked up by two two-register byte
// permutes (index bit 7 picks which). The four byte planes are then
// interleaved into pixels; the in-lane interleave would mix up the order,
// so the indices are put in the order it undoes first.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void lookUpWide(const uint8_t* in, int32_t count,
                                                                         const ScreenColours& colours,
                                                                         uint32_t* __restrict out, bool stream) {
    __m512i table[4][4];
    for (int p = 0; p < 4; ++p)
        for (int q = 0; q < 4; ++q) table[p][q] = _mm512_load_si512(colours.planes[p] + 64 * q);
    alignas(64) uint8_t order[64];
    // Byte 27 (lane 1, k 2, i 3) gets pixel 32 + 4 + 3 = 39. The interleaves then bring it to
    // pixels[2], lane 1, slot 3, which is again pixel 39.
    for (int lane = 0; lane < 4; ++lane)
        for (int k = 0; k < 4; ++k)
            for (int i = 0; i < 4; ++i) order[16 * lane + 4 * k + i] = uint8_t(16 * k + 4 * lane + i);
    const __m512i inLaneOrder = _mm512_load_si512(order);
    // Streaming stores fault on unaligned addresses. A step advances 256 bytes, so checking the
    // start covers the whole row.
    stream = stream && (reinterpret_cast<uintptr_t>(out) & 63) == 0;
    for (int32_t x = 0; x < count; x += 64) {
        const int32_t left = std::min(count - x, 64);
        // A full block needs its own case, since shifting a 64-bit value by 64 is undefined. With
        // 5 pixels left the mask is 31, and bytes past the row are not touched.
        const __mmask64 loadMask = left == 64 ? ~__mmask64{0} : (__mmask64{1} << left) - 1;
        const __m512i index =
            _mm512_maskz_permutexvar_epi8(~__mmask64{0}, inLaneOrder, _mm512_maskz_loadu_epi8(loadMask, in + x));
        const __mmask64 high = _mm512_movepi8_mask(index);
        __m512i plane[4];
        for (int p = 0; p < 4; ++p) {
            // The permutes use the low seven index bits. Index 200 is 128 + 72, so the upper pair
            // is chosen and gives byte 8 of table[p][3].
            const __m512i low = _mm512_permutex2var_epi8(table[p][0], index, table[p][1]);
            const __m512i upper = _mm512_permutex2var_epi8(table[p][2], index, table[p][3]);
            plane[p] = _mm512_mask_blend_epi8(high, low, upper);
        }
        const __m512i blueGreenLow = _mm512_unpacklo_epi8(plane[0], plane[1]);
        const __m512i blueGreenHigh = _mm512_unpackhi_epi8(plane[0], plane[1]);
        const __m512i redAlphaLow = _mm512_unpacklo_epi8(plane[2], plane[3]);
        const __m512i redAlphaHigh = _mm512_unpackhi_epi8(plane[2], plane[3]);
        const __m512i pixels[4] = {
            _mm512_unpacklo_epi16(blueGreenLow, redAlphaLow), _mm512_unpackhi_epi16(blueGreenLow, redAlphaLow),
            _mm512_unpacklo_epi16(blueGreenHigh, redAlphaHigh), _mm512_unpackhi_epi16(blueGreenHigh, redAlphaHigh)};
        for (int k = 0; k < 4; ++k) {
            // With 20 pixels left, n runs 16, 4, 0, 0; the second store is masked with 15 and the
            // rest are skipped.
            const int32_t n = std::clamp(left - 16 * k, 0, 16);
            if (n == 16 && stream) {
                _mm512_stream_si512(reinterpret_cast<__m512i*>(out + x + 16 * k), pixels[k]);
            } else if (n == 16) {
                _mm512_storeu_si512(out + x + 16 * k, pixels[k]);
            } else if (n > 0) {
                _mm512_mask_storeu_epi32(out + x + 16 * k, __mmask16((1u << n) - 1), pixels[k]);
            }
        }
    }
    // Streamed stores are weakly ordered; the fence puts them before any later store.
    if (stream) _mm_sfence();
}

// Eight output pixels per step: one load of the eight frame pixels the
// block draws from, one permute.
__attribute__((target("avx2"))) void spreadWide(const uint32_t* row, const int32_t* source, const int32_t* order,
                                                int32_t count, uint32_t* __restrict out, bool stream) {
    int32_t d = 0;
    if (stream && (reinterpret_cast<uintptr_t>(out) & 31) == 0) {
        for (; d + 8 <= count; d += 8) {
            // Eight pixels are read even when the block needs fewer, up to seven past the frame's
            // last column, hence kRowSlack.
            const __m256i from = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + source[d]));
            const __m256i which = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(order + d));
            _mm256_stream_si256(reinterpret_cast<__m256i*>(out + d), _mm256_permutevar8x32_epi32(from, which));
        }
        _mm_sfence();
    }
    // Takes the blocks when nothing was streamed; after streaming, fewer than eight columns remain
    // and this loop does not run.
    for (; d + 8 <= count; d += 8) {
        const __m256i from = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + source[d]));
        const __m256i which = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(order + d));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + d), _mm256_permutevar8x32_epi32(from, which));
    }
    for (; d < count; ++d) out[d] = row[source[d]];
}
#endif

}  // namespace

void splitColours(ScreenColours& colours) {
    // Plane 0 holds the lowest byte: 0xFF102030 splits into 0x30, 0x20, 0x10, 0xFF.
    for (int i = 0; i < 256; ++i)
        for (int p = 0; p < 4; ++p) colours.planes[p][i] = uint8_t(colours.colours[i] >> (8 * p));
}

void lookUpRow(const uint8_t* in, int32_t count, const ScreenColours& colours, uint32_t* __restrict out,
               bool stream) {
#ifdef PIXEL_ROWS_X86
    if (canLookUpWide()) {
        lookUpWide(in, count, colours, out, stream);
        return;
    }
#endif
    lookUpPlain(in, count, colours.colours, out);
}

int32_t nearestSource(int32_t d, int32_t n, int32_t size) {
    // The centre (d + 1/2) * size / n, doubled to stay in integers and widened against overflow.
    // For d 1, n 4, size 3 it is 9 / 8 = 1.
    return static_cast<int32_t>((2 * int64_t(d) + 1) * size / (2 * int64_t(n)));
}

void ColumnSpread::plan(int32_t frameWidth, int32_t outputWidth) {
    frameWidth_ = frameWidth;
    outputWidth_ = outputWidth;
    source_.resize(static_cast<size_t>(outputWidth));
    order_.resize(static_cast<size_t>(outputWidth));
    // The extra entry keeps outputWidth, so the last frame column also has an end.
    start_.assign(static_cast<size_t>(frameWidth) + 1, outputWidth);
    // Running downwards leaves the lowest output column of each frame column as the final write to
    // start_.
    for (int32_t d = outputWidth - 1; d >= 0; --d) {
        source_[size_t(d)] = nearestSource(d, outputWidth, frameWidth);
        start_[size_t(source_[size_t(d)])] = d;
    }
    // Widths 10 to 20: column 13 shows 6 and its block starts at column 8 showing 4, so the order
    // is 2. Enlarging keeps these within 0 to 7, as the permute needs.
    for (int32_t d = 0; d < outputWidth; ++d) order_[size_t(d)] = source_[size_t(d)] - source_[size_t(d - d % 8)];
    int32_t most = 0;
    for (int32_t x = 0; x < frameWidth; ++x) most = std::max(most, start_[size_t(x) + 1] - start_[size_t(x)]);
    atMostTwo_ = most <= 2;
}

void ColumnSpread::spread(const uint32_t* row, uint32_t* __restrict out, bool stream) const {
#ifdef PIXEL_ROWS_X86
    if (canSpreadWide()) {
        spreadWide(row, source_.data(), order_.data(), outputWidth_, out, stream);
        return;
    }
#endif
    spreadPlain(row, start_.data(), frameWidth_, outputWidth_, atMostTwo_, out);
}

bool ColumnSpread::streams() const {
#ifdef PIXEL_ROWS_X86
    return canSpreadWide();
#else
    return false;
#endif
}

void allowWideRows(bool allowed) { s_wideRowsAllowed.store(allowed, std::memory_order_relaxed); }

}  // namespace sdl
