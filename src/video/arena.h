// The arena drawn into the playing field: its wall, and the empty arena a
// round is played on.
#pragma once

#include <cstdint>

// The arena wall: four trail moves round (30, 30)-(770, 570) in colour.
void drawArenaOutline(uint8_t colour);
// Frees the pixels drawArenaOutline paints, whatever they hold.
void eraseArenaOutline();
// The field as the first move of a round finds it: cleared, with the wall.
void drawEmptyArena();
