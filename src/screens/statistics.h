#pragma once

#include <cstdint>

#include "input/key_state.h"

// After a round the screen it ends in (the statistics, a match's winner)
// takes no key for a second: a seat still steering at the round's end (a
// turn key that is also SPACE or R) must not skip it or start a round or a
// match nobody asked for.
constexpr int32_t kRoundEndQuietPolls = 60;
// Polls the screen a round ended in still ignores; frame thread.
extern int32_t g_roundEndQuietPolls;
// First thing in such a screen's key handler, once per poll: true while its
// keys are still to be ignored.
bool roundEndQuiet();

void showStatistics();
// The statistics at a round's end, quiet for their first second.
void showRoundStatistics();
void drawStatistics();
void statisticsKeys(const KeyState& keys);
