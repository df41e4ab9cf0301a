// A seat's name in its trail colour, over the line that holds it: every
// table and ranking does this, so that players find their own row.
#pragma once

#include <cstdint>

#include "game/player.h"

// The cells a name takes in the screens' tables and rankings.
constexpr int32_t kSeatNameCells = 11;

enum class NameAlign { left, right };

// Draws the name at (x, display.textY) in its field of kSeatNameCells, in
// the seat's shown colour, with the background of the open text output
// (opaque when none is open). An open output is open again afterwards in
// its own colour; textX is kept. The field bounds the read, so a name a
// save file left unterminated is still cut at its 11 characters.
void drawSeatName(const Player& player, int32_t x, NameAlign align);
