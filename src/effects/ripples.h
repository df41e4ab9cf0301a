// Water ripples over the 320 x 240 title picture.
#pragma once

#include <cstdint>

class Ripples {
public:
    static constexpr int32_t kWidth = 320;
    static constexpr int32_t kHeight = 240;

    int32_t heights[2][kWidth * kHeight];
    uint8_t* target;        // g_titlePicture's pixels, or none
    const uint8_t* source;  // g_titleCopy's pixels, or none
    int32_t current;
    int32_t damping;

    Ripples(uint8_t* target, const uint8_t* source);
    void drop(int32_t x, int32_t y, int32_t radius, int32_t height);
    void step();
    void render();
};

extern Ripples* g_ripples;
