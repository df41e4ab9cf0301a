// The rules and state of a round: its counters, the seats' set-up, turns,
// moves and going out, the end tests and the scoring. Which screen comes
// before and after a round is the screens' business (screens/round_screen).
#pragma once

#include <cstdint>

#include "game/player.h"
#include "input/key_state.h"

class Explosion;

extern int32_t participants;
extern int32_t aliveCount;
extern int32_t humansAlive;
extern int32_t roundEndCountdown;
// Each seat's running crash explosion, nullptr when it has none.
extern Explosion* g_explosions[kSeatCount];
// Per seat, its place in the order of going out this round: 1 for the
// first, 0 while (or if, at the end) still moving.
extern int32_t g_crashOrder[kSeatCount];

// Counts the participants, resets every seat's round fields and start point,
// counts the round as played for each active seat, and removes any explosion
// left from the last round.
void setUpRoundSeats();
// Each seat whose turn key went down turns, in seat order, left before right.
void turnSeats(const KeyState& keys);
// A round left before its end does not count as played.
void abandonRound();
// Each seat in order: its explosion, the computer player's decision, the
// move, and going out on a hit.
void moveSeats();
// The last-cycle countdown of one play frame: true when it has run out.
bool countdownRunsOut();
void scoreRound();
