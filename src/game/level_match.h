// Rounds of computer seats alone, two levels against each other: the
// measure of the levels' strength. Four seats a round, two of each level;
// which seats play, and so who starts where and moves first, changes from
// round to round with the match's seed.
#pragma once

#include <cstdint>

#include "game/computer_level.h"

// A round without humans runs until one cycle is left and its countdown
// has run out, or until none is left.
bool computerRoundOver();

struct MatchRound {
    int32_t pointsA = 0;  // round points of level A's two seats
    int32_t pointsB = 0;
    uint32_t frames = 0;
    int32_t escapes = 0;
};

// Plays round number round of the match on the game's display, with the
// game's rules and generator; the roster's seats are set up for it.
MatchRound playMatchRound(ComputerLevel a, ComputerLevel b, uint32_t seed, uint32_t round);

// The level a name such as "MASTER" or "master" stands for; false if none.
bool levelNamed(const char* name, ComputerLevel& level);
