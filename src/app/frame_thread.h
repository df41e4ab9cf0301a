// The frame thread: one frame per vertical blank runs the whole game.
#pragma once

#include <cstdint>

// State the thread keeps from one frame to the next.
struct FrameState {
    int32_t dropCountdown = 8;
    bool pauseShown = false;  // the screen's overlay says PAUSED
};

// This game hosts others, or shows the game of the host it joined.
extern bool g_hosting;
extern bool g_joinedGame;

// One frame: wait, the frame's own work, present.
void runFrame(FrameState& state);
// The rippling title picture and the menu lines, one frame of them.
void titleStep(FrameState& state);
// The frame's own work between the wait and the present: poll, play step,
// title step. Apart so that its cost can be measured without the screen's.
void stepFrame(FrameState& state);
// Loops runFrame until g_running is cleared; returns 0.
int frameThread();
