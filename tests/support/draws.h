// Steering and counting the game's random generator in tests: the order of
// draws is part of the game's behaviour, so tests check it exactly.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>

#include "effects/random.h"

namespace draws {

constexpr uint32_t kMultiplier = 214013u;
constexpr uint32_t kIncrement = 2531011u;

constexpr uint32_t inverseOf(uint32_t a) {
    uint32_t inverse = a;  // correct to 3 bits for odd a; each step doubles that
    for (int i = 0; i < 5; ++i) inverse *= 2u - a * inverse;
    return inverse;
}
constexpr uint32_t kInverse = inverseOf(kMultiplier);
static_assert(kMultiplier * kInverse == 1u);

// The state one draw earlier.
constexpr uint32_t previous(uint32_t state) { return (state - kIncrement) * kInverse; }

// How many draws lead from `before` to the generator's present state, or -1.
inline int countSince(uint32_t before, int limit = 64) {
    Random probe;
    probe.seed(before);
    for (int n = 0; n <= limit; ++n) {
        if (probe.state == g_random.state) return n;
        probe.draw();
    }
    return -1;
}

// The `index`-th draw (0-based) that follows `state`.
inline int32_t drawAt(uint32_t state, int index) {
    Random probe;
    probe.seed(state);
    int32_t value = 0;
    for (int i = 0; i <= index; ++i) value = probe.draw();
    return value;
}

// A state whose draw number `index` (0-based) yields `value`; `lowBits` picks
// one of the many such states.
inline uint32_t stateWithDrawAt(int index, int32_t value, uint16_t lowBits = 0x5A5A) {
    uint32_t state = (static_cast<uint32_t>(value) << 16) | lowBits;
    for (int i = 0; i <= index; ++i) state = previous(state);
    return state;
}

// A state whose next two draws are `first` and `second`, if there is one.
inline std::optional<uint32_t> stateGiving(int32_t first, int32_t second) {
    for (uint32_t free = 0; free < (1u << 17); ++free) {
        const uint32_t after = (static_cast<uint32_t>(first) << 16) | (free & 0xFFFFu) | ((free >> 16) << 31);
        if (drawAt(after, 0) == second) return previous(after);
    }
    return std::nullopt;
}

}  // namespace draws
