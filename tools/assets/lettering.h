// The game's name in our own squared letter shapes: strokes of a broad pen
// along chamfered paths, like cycle trails taking their corners.
#pragma once

#include <vector>

struct Stroke {
    float x0, y0, x1, y1;  // in pixels of the canvas the word is placed on
};

struct Word {
    std::vector<Stroke> strokes;
    float halfWidth;  // half the pen width, pixels
    float left, top, right, bottom;  // the pen's path box, pixels
};

// "BRASK" with its letter box from (left, top), each unit `unit` pixels.
Word layoutTitle(float left, float top, float unit);
// Distance in pixels from (x, y) to the nearest pen path of the word.
float distanceToWord(const Word& word, float x, float y);
