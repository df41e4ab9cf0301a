// The round as a screen: its start from the main menu with the get-ready
// second, its key handler, its play step and its end on the statistics
// screen (scored) or the main menu (ESC).
#pragma once

#include "input/key_state.h"

void startRound();
void playKeys(const KeyState& keys);
// One wait for a vertical blank and one keyboard poll.
using Refresh = void (*)();
// The play step of one frame: g_waitStates extra refreshes, the moves, and
// the round-end tests, which end a round on the statistics screen.
void playStep(Refresh extraRefresh);
// Scores the round and shows the statistics.
void endRound();
