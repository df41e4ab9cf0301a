// The game's icon: a walled arena seen from above, one trail that has
// escaped through a blasted gap in the wall and one still racing.
#pragma once

#include <cstdint>
#include <vector>

// size x size pixels of RGBA bytes, rows top to bottom, drawn afresh for the
// size (not scaled from another) and smoothed by 4 x 4 samples per pixel.
std::vector<uint8_t> paintIcon(int size);
