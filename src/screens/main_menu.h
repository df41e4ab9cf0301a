/*
 * Declares the main menu's opening and drawing and its key handler.
 */
#pragma once

#include "input/key_state.h"

void showMainMenu();
void drawMainMenu();
void menuKeys(const KeyState& keys);
