// Text drawn several times its size, for the one word a screen is about
// (the winner's name): the text face's glyphs, each pixel a square block.
#pragma once

#include <cstdint>

#include "video/display.h"

// Draws the first count characters of text (fewer at its end) with the top
// left at (display.textX, display.textY), scale times the face's cells, in
// palette entry colour, transparent between the glyphs; clipped to the back
// buffer. The width it takes, in pixels.
int32_t drawLargeText(Display& display, const char* text, int32_t count, uint8_t colour, int32_t scale);
