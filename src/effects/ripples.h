// Water ripples over the 320 x 240 title picture.
#pragma once

#include <cstdint>

class Picture;

class Ripples {
public:
    static constexpr int32_t kWidth = 320;
    static constexpr int32_t kHeight = 240;

    int32_t heights[2][kWidth * kHeight];
    uint8_t* target;        // g_titlePicture's pixels, or none
    const uint8_t* source;  // g_titleCopy's pixels, or none
    int32_t current;
    int32_t damping;

    // target and source are 320 x 240 pictures with rows 320 bytes apart, or
    // nullptr; render draws nothing unless both are given.
    Ripples(uint8_t* target, const uint8_t* source);
    // Start-up's form: a title picture of any other shape (a user's own
    // file) is first brought to 320 x 240, so the effect and the stretched
    // copy see the whole picture. An empty picture leaves the effect
    // undrawn; drops and steps still only touch the fields.
    Ripples(Picture& target, Picture& source);
    void drop(int32_t x, int32_t y, int32_t radius, int32_t height);
    void step();
    void render();
    // The frame thread's form: step, then render, done row by row in one
    // pass; the same fields and picture as the two calls.
    void stepAndRender();
};

extern Ripples* g_ripples;
