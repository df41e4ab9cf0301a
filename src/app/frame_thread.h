// The frame thread: one frame per vertical blank runs the whole game.
#pragma once

#include <cstdint>

// State the thread keeps from one frame to the next.
struct FrameState {
    int32_t dropCountdown = 8;
    bool pauseShown = false;  // the screen's overlay says PAUSED
};

// One frame: wait, poll, play step, title step, present.
void runFrame(FrameState& state);
// Loops runFrame until g_running is cleared; returns 0.
int frameThread();
