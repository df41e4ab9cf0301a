#pragma once

#include <cstdint>

#include "input/key_state.h"

// After a round the statistics take no key for a second: a seat still
// steering at the round's end (a turn key that is also SPACE or R) must not
// skip them or start a round nobody asked for.
constexpr int32_t kRoundEndQuietPolls = 60;
// Polls the shown statistics still ignore; frame thread.
extern int32_t g_statisticsQuietPolls;

void showStatistics();
// The statistics at a round's end, quiet for their first second.
void showRoundStatistics();
void drawStatistics();
void statisticsKeys(const KeyState& keys);
