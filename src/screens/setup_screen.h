#pragma once

#include "input/key_state.h"

void showSetup();
void drawSpeedLines();
void setupKeys(const KeyState& keys);
void resetScores(int seat);
void resetAllScores();
