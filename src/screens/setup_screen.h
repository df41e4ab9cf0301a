#pragma once

#include <cstdint>

#include "input/key_state.h"

// The setup screen's layout, which the key check screen keeps: the legend's
// column and first row, and the row of the table's heading.
constexpr int32_t kSetupLegendX = 260;
constexpr int32_t kSetupLegendY = 150;
constexpr int32_t kSetupTableY = 320;

void showSetup();
// The legend's lines of speed and wait states, drawn again whenever one
// changes. Text output is open.
void drawSpeedLines();
void setupKeys(const KeyState& keys);
void resetScores(int seat);
void resetAllScores();
