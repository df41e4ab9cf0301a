// The computer player's levels and the ways a human seat can steer, as a
// seat record keeps them: one byte each, zero meaning what the game always
// did. A byte that names no level (a foreign or newer save) plays NORMAL and
// is kept as it is, so saving such a roster again changes nothing.
#pragma once

#include <cstdint>

class Player;

enum class ComputerLevel : uint8_t { normal = 0, easy = 1, hard = 2, master = 3 };

// The seat's level; NORMAL for any byte that is no level.
ComputerLevel levelOf(const Player& player);
// EASY, NORMAL, HARD, MASTER, then EASY again; from a byte that is no level
// the step goes on as from NORMAL.
uint8_t nextLevel(uint8_t level);
// "EASY", "NORMAL", "HARD" or "MASTER".
const char* levelName(ComputerLevel level);

// steering: 0 both turn keys, 1 the left key alone (the game picks the side).
constexpr uint8_t kTwoKeySteering = 0;
constexpr uint8_t kOneKeySteering = 1;
// A human seat steered with its left key alone.
bool isOneKeySeat(const Player& player);
