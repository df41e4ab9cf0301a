// The ripple render with 512-bit byte permutes instead of one load per
// picture sample: about twice as fast where the CPU has them.
#include "effects/ripples_wide.h"

#include <algorithm>
#include <atomic>

#include "effects/ripples.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define RIPPLES_WIDE_RENDER 1
#endif

namespace {
std::atomic<bool> s_wideAllowed{true};
}  // namespace

#ifdef RIPPLES_WIDE_RENDER
#define RIPPLES_WIDE __attribute__((target("avx512f,avx512bw,avx512vbmi")))

namespace {

constexpr int32_t W = Ripples::kWidth;
constexpr int32_t H = Ripples::kHeight;

// The zero-masked forms with every lane on: GCC 12 warns of the plain
// forms' undefined pass-through operand.
constexpr __mmask16 kAll16 = 0xFFFF;

// Each lane's slope, |a - b| >> 3, as the plain render's distance makes it.
[[gnu::always_inline]] RIPPLES_WIDE inline __m512i slopes(__m512i a, __m512i b) {
    const __m512i distances = _mm512_mask_sub_epi32(_mm512_sub_epi32(b, a), _mm512_cmpgt_epi32_mask(a, b), a, b);
    return _mm512_maskz_srli_epi32(kAll16, distances, 3);
}

// Each lane as a byte that saturates at 255.
[[gnu::always_inline]] RIPPLES_WIDE inline __m128i bytes(__m512i v) { return _mm512_maskz_cvtusepi32_epi8(kAll16, v); }

// Four sixteen-byte parts as one register, in order.
[[gnu::always_inline]] RIPPLES_WIDE inline __m512i join(const __m128i parts[4]) {
    const __m256i low = _mm256_inserti128_si256(_mm256_zextsi128_si256(parts[0]), parts[1], 1);
    const __m256i high = _mm256_inserti128_si256(_mm256_zextsi128_si256(parts[2]), parts[3], 1);
    return _mm512_maskz_inserti64x4(0xFF, _mm512_castsi256_si512(low), high, 1);
}

// The picture's pixel i, or 0 past its end, without a branch: in rough
// water samples past the end come often and at random.
inline uint8_t sampleAt(const uint8_t* from, uint32_t i) {
    return uint8_t(from[std::min(i, kRippleSampleLimit - 1)] & (0u - uint32_t(i < kRippleSampleLimit)));
}

}  // namespace

// The plain render's row, 64 pixels at a time. Slopes of up to 64 columns
// keep a block's samples inside two 64-byte windows of one picture row per
// slope in rows, so the gather becomes a byte permute per row the block's
// samples lie in.
// Pixels with a steeper slope (rough water), or whose window would reach
// the picture's last sample, are sampled one by one, as the plain row does.
RIPPLES_WIDE bool renderRowWide(const int32_t* h, const uint8_t* from, uint8_t* to, int32_t y) {
    constexpr int32_t kBlocks = (W - 2 + 63) / 64;
    constexpr int32_t kMostColumns = 64;
    constexpr int32_t kMostRows = 23;
    alignas(64) static constexpr uint8_t kLanes[64] = {
        0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
        22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43,
        44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63};
    const __m512i lanes = _mm512_load_si512(kLanes);
    const __m512i lanes32 = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    // First every pixel's slopes and sample (x - 1 at index x), all stored
    // before any is read back one by one: a load right behind the wide
    // store it reads from would wait for it.
    alignas(64) uint8_t rows[kBlocks * 64], columns[kBlocks * 64];
    alignas(64) uint32_t samples[kBlocks * 64];
    const int32_t k1 = y * W + 1;
    int32_t steep = 0;
    for (int32_t block = 0; block < kBlocks; ++block) {
        __m128i dyParts[4], dxParts[4];
        for (int32_t q = 0; q < 4; ++q) {
            const int32_t i = 64 * block + 16 * q;
            const __mmask16 in = __mmask16((1u << std::clamp(W - 2 - i, 0, 16)) - 1);
            const int32_t* at = h + k1 + i;
            const __m512i here = _mm512_maskz_loadu_epi32(in, at);
            const __m512i dy = slopes(here, _mm512_maskz_loadu_epi32(in, at + W));
            const __m512i dx = slopes(here, _mm512_maskz_loadu_epi32(in, at + 1));
            dyParts[q] = bytes(dy);
            dxParts[q] = bytes(dx);
            const __m512i down = _mm512_maskz_min_epu32(kAll16, dy, _mm512_set1_epi32(H));
            const __m512i across = _mm512_maskz_min_epu32(kAll16, dx, _mm512_set1_epi32(W * H));
            const __m512i below =
                _mm512_add_epi32(_mm512_maskz_slli_epi32(kAll16, down, 8), _mm512_maskz_slli_epi32(kAll16, down, 6));
            const __m512i sample = _mm512_add_epi32(_mm512_add_epi32(_mm512_set1_epi32(k1 + i), lanes32),
                                                    _mm512_add_epi32(below, across));
            _mm512_store_si512(samples + i, sample);
            steep += __builtin_popcount(_mm512_mask_cmpgt_epu32_mask(in, dx, _mm512_set1_epi32(kMostColumns)) |
                                        _mm512_mask_cmpgt_epu32_mask(in, dy, _mm512_set1_epi32(kMostRows)));
        }
        // Joined in registers: a narrowing store straight to memory is slow
        // on some CPUs.
        _mm512_store_si512(rows + 64 * block, join(dyParts));
        _mm512_store_si512(columns + 64 * block, join(dxParts));
    }
    // Rough water: most pixels would be sampled one by one anyway.
    if (8 * steep > W - 2) {
        uint8_t* out = to + k1;
        for (int32_t x = 0; x < W - 2; ++x) out[x] = sampleAt(from, samples[x]);
        return true;
    }
    for (int32_t b = 0; b < kBlocks; ++b) {
        const int32_t k0 = k1 + 64 * b;
        const int32_t count = std::min(64, W - 2 - 64 * b);
        const __mmask64 inRow = count == 64 ? ~__mmask64{0} : (__mmask64{1} << count) - 1;
        const __m512i dy = _mm512_load_si512(rows + 64 * b), dx = _mm512_load_si512(columns + 64 * b);
        __mmask64 single = _mm512_mask_cmpgt_epu8_mask(inRow, dx, _mm512_set1_epi8(kMostColumns)) |
                           _mm512_mask_cmpgt_epu8_mask(inRow, dy, _mm512_set1_epi8(kMostRows));
        __m512i drawn = _mm512_setzero_si512();
        const __m512i index = _mm512_add_epi8(lanes, dx);
        // Row by row of slope, down to the steepest any pixel has: no
        // step waits for the one before.
        const __mmask64 wanted = inRow & ~single;
        __mmask64 left = wanted;
        for (int32_t d = 0; left != 0; ++d) {
            const int32_t base = k0 + d * W;
            if (base + 2 * 64 > int32_t(kRippleSampleLimit)) break;
            const __mmask64 these = _mm512_mask_cmpeq_epi8_mask(wanted, dy, _mm512_set1_epi8(char(d)));
            const __m512i window = _mm512_loadu_si512(from + base);
            const __m512i next = _mm512_loadu_si512(from + base + 64);
            drawn = _mm512_mask_mov_epi8(drawn, these, _mm512_permutex2var_epi8(window, index, next));
            left &= ~these;
        }
        single |= left;
        uint8_t* out = to + k0;
        _mm512_mask_storeu_epi8(out, inRow & ~single, drawn);
        for (const uint32_t* at = samples + 64 * b; single != 0; single &= single - 1) {
            const int32_t x = __builtin_ctzll(single);
            out[x] = sampleAt(from, at[x]);
        }
    }
    return false;
}

bool canRenderWide() {
    static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                            __builtin_cpu_supports("avx512vbmi");
    return has && s_wideAllowed.load(std::memory_order_relaxed);
}
#else
bool canRenderWide() { return false; }
bool renderRowWide(const int32_t*, const uint8_t*, uint8_t*, int32_t) { return false; }
#endif

void allowWideRipples(bool allowed) { s_wideAllowed.store(allowed, std::memory_order_relaxed); }

