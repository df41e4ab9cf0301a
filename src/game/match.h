// A match: rounds are played until one seat's total reaches the target
// ahead of every other active seat. Without a target (the default) the
// totals simply grow, round after round.
#pragma once

#include <cstdint>

// The target setting, stepped with T on the setup screen and kept with the
// other settings: no target, the automatic one, or a number of points.
constexpr int32_t kTargetOff = 0;
constexpr int32_t kTargetAuto = -1;

// The setting now, kTargetOff, kTargetAuto or the points.
int32_t targetSetting();
// T: the next setting (back to no target after the last), kept.
void stepTarget();

// Counted from 1 since the game started; a new match comes after a winner's
// SPACE and after a score reset.
extern int32_t g_matchNumber;
// Scored rounds of the current match.
extern int32_t g_matchRounds;

// Seats that take part in rounds.
int32_t activeSeatCount();
// The points the current setting asks for with the seats active now: 0 for
// no target; the automatic one is 10 for every active seat but one, and at
// least 10, so a lone seat still has something to play for.
int32_t targetPoints();
// A setting as shown: "OFF", "AUTO (30)", "100".
void formatTarget(char* text, int32_t size, int32_t target);

// The active seat with the highest total, the lower seat on a tie; -1 with
// no active seat.
int matchLeader();
// After a scored round: the seat that has won the match, or -1. One seat's
// total must reach the target and be above every other active seat's; seats
// level at the top play on.
int matchWinner();
// The active seats by total, highest first (seat order on a tie); returns
// how many were written to seats.
int rankSeats(int (&seats)[10]);

// A scored round belongs to the current match.
void countMatchRound();
// Every seat's scores go back to 0 elsewhere (the score reset); here the
// match count moves on.
void startNewMatch();
