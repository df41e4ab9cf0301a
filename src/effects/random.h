// The game's one pseudo-random generator. Its sequence is part of the
// game's behaviour: crash explosions re-seed it, and the computer players,
// explosions and title ripples all draw from it on the frame thread.
#pragma once

#include <cstdint>

class Random {
public:
    uint32_t state = 1;

    void seed(uint32_t value) { state = value; }
    // 0 to 32767: bits 16 to 30 of the next state.
    int32_t draw() {
        state = state * 214013u + 2531011u;
        return static_cast<int32_t>((state >> 16) & 0x7FFF);
    }
};

extern Random g_random;
