// The demo on the main menu: after a minute without a key, rounds of
// computer seats play in the arena under DEMO, until any key or pad input
// brings the menu back at once. Nothing of it is scored, saved or kept: the
// game afterwards is exactly as it was on the menu.
#pragma once

#include <cstdint>

#include "input/key_state.h"

// Frame thread: true while the demo runs.
extern bool g_demoShown;

// Menu frames without a key before the demo starts: a minute at 60 frames a
// second.
constexpr int32_t kDemoAfterFrames = 60 * 60;
constexpr int kDemoSeats = 6;

// Whether any key or pad input went down in this poll.
bool anyInputPressed(const KeyState& keys);
void startDemo();
void demoKeys(const KeyState& keys);
// Frame thread, once per frame while g_demoShown: the demo round's moves.
void demoStep();
// Back to the menu as it was.
void stopDemo();
