// The seats' trail colours: which palette entries they are, the order F6
// steps through them, and what a colour too dark to see is drawn as.
#pragma once

#include <cstdint>

#include "video/palette.h"

constexpr int kSeatColourCount = 10;
// A fresh roster gives seat n the n-th; 250 is also the arena wall. The
// title art uses none of them, so they can change without changing it.
constexpr uint8_t kSeatColours[kSeatColourCount] = {250, 251, 252, 253, 254, 80, 81, 82, 83, 84};
constexpr uint8_t kFallbackSeatColour = 250;

// The seat colour after colour in F6's order; a colour that is none of
// them (a foreign save's) starts the round again at the first.
uint8_t nextSeatColour(uint8_t colour);

// colour itself when its entry stands out from the background (entry 0) by
// at least 3:1, else 250: a save can hold any colour, and a trail or name in
// the background's own colour, or nearly, would be invisible.
uint8_t visibleSeatColour(const Palette& palette, uint8_t colour);
