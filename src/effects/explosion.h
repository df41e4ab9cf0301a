// The crash explosion: a square hole, 25 frames of particles, then debris.
#pragma once

#include <cstdint>

#include "video/list_node.h"

class Explosion : public ListNode {
public:
    int32_t velocityX[30];
    int32_t velocityY[30];
    struct Particle {
        int32_t x, y;
    } particles[30];
    int32_t age;
    int32_t pitch;
    int32_t centerX, centerY;
    uint8_t* backBuffer;
    uint8_t color;
    int32_t cursor;

    Explosion(uint8_t* backBuffer, int32_t pitch, int32_t x, int32_t y, uint8_t color);
    // 0 while running, -1 when finished.
    int32_t update();
};

extern int32_t g_explosionSeed;
