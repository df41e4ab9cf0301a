// The end of a match: the winner's name large in its colour, the first
// three seats with their totals and the rounds the match took. SPACE starts
// the next match (every seat's points and games back to 0, the roster kept)
// and shows the main menu; ESC shows the main menu with the totals kept; R
// watches the deciding round.
#pragma once

#include "input/key_state.h"

void showWinner(int seat);
void drawWinner(int seat);
void winnerKeys(const KeyState& keys);
