// The title picture: the game's name over a night arena with glowing cycle
// trails, painted in floating point and reduced to the palette.
#pragma once

#include <cstdint>
#include <vector>

#include "palette_design.h"

constexpr int kTitleWidth = 320;
constexpr int kTitleHeight = 240;

// 320 x 240 palette indices, top row first.
std::vector<uint8_t> paintTitlePicture(const PaletteTable& palette);
