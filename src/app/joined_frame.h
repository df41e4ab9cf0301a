// The frame thread of a joined machine: it shows the host's screens, plays
// each round itself from the host's start state and frames (a few at once
// when it has fallen behind), checks its field against the host's every
// second and mends a difference by playing the round again from its start;
// its own keys and pads go to the host.
#pragma once

#include "app/frame_thread.h"

// Before the frame thread starts (with the machine number the host gave),
// and after it has ended.
void joinedFrameStart(int machine);
void joinedFrameStop();
// Frame thread: a round of the host's is being played here.
bool joinedInRound();
void runJoinedFrame(FrameState& state);
// How the game ends: 0 when the player or the host ended it, 1 when the
// link to the host was lost.
extern int g_joinedExitCode;
