/*
 * Each pixel is xored in before the multiply, whose product wraps modulo 2^64; a display without
 * pixels yields the starting constant.
 */
#include "game/field_hash.h"

#include <cstddef>

#include "video/display.h"

uint64_t fieldHash(const Display& display) {
    uint64_t hash = 14695981039346656037ull;
    for (int32_t y = 0; y < display.height; ++y) {
        const uint8_t* row = display.backBuffer + static_cast<std::ptrdiff_t>(y) * display.pitch;
        for (int32_t x = 0; x < display.width; ++x) {
            hash ^= row[x];
            hash *= 1099511628211ull;
        }
    }
    return hash;
}
