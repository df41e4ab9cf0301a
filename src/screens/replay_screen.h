// Watching a recorded round on screen, at the pace it was played: R on the
// statistics screen, or the command line. PAUSE pauses it, ESC or SPACE
// leave it; afterwards the game is exactly as it was before.
#pragma once

#include "input/key_state.h"

// Frame thread: true while a replay is being watched.
extern bool g_replayShown;

// Starts watching fileName. false, with nothing changed, when it is not a
// valid replay. closeAtEnd: the game ends when the watching does.
bool watchReplay(const char* fileName, bool closeAtEnd);
// The last round's replay from the game's folder.
void watchLastRound();
void replayKeys(const KeyState& keys);
// Frame thread, once per frame while g_replayShown: the next recorded frame.
void replayStep();
// Back to the screen the replay was started from, as it was.
void stopWatching();
