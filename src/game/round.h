// A round: its start, its key handler and its scoring.
#pragma once

#include <cstdint>

#include "input/key_state.h"

extern int32_t participants;
extern int32_t aliveCount;
extern int32_t humansAlive;
extern int32_t roundEndCountdown;

void startRound();
void playKeys(const KeyState& keys);
void scoreRound();
// The arena wall: four trail moves round (30, 30)-(770, 570) in colour.
void drawArenaOutline(uint8_t colour);
