#pragma once

#include "input/key_state.h"

void showStatistics();
void drawStatistics();
void statisticsKeys(const KeyState& keys);
