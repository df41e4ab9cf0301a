/*
 * Turns the title word into a flat list of line segments in canvas pixels and measures how far a
 * point lies from them. layoutTitle scales each letter's paths and cuts them into strokes;
 * distanceToWord returns the smallest distance to a stroke's centre line, so the caller compares
 * it with halfWidth to give the letters their thickness.
 */
#include "lettering.h"

#include <cmath>

namespace {

struct Point {
    float x, y;
};
using Path = std::vector<Point>;

// Letter paths on a box 4.4 units wide and 7 high, y downwards.
std::vector<Path> letterPaths(char letter) {
    switch (letter) {
        case 'B':
            return {{{0, 0}, {3.5f, 0}, {4.2f, 0.7f}, {4.2f, 2.6f}, {3.5f, 3.3f}, {0, 3.3f}},
                    {{3.5f, 3.3f}, {4.4f, 4.2f}, {4.4f, 6.3f}, {3.7f, 7}, {0, 7}, {0, 0}}};
        case 'R':
            return {{{0, 7}, {0, 0}, {3.6f, 0}, {4.3f, 0.7f}, {4.3f, 2.7f}, {3.6f, 3.4f}, {0, 3.4f}},
                    {{2.4f, 3.4f}, {4.4f, 7}}};
        case 'A':
            return {{{0, 7}, {0, 1.5f}, {1.5f, 0}, {2.9f, 0}, {4.4f, 1.5f}, {4.4f, 7}}, {{0, 4.1f}, {4.4f, 4.1f}}};
        case 'S':
            return {{{4.4f, 0}, {0.8f, 0}, {0, 0.8f}, {0, 2.7f}, {0.8f, 3.5f}, {3.6f, 3.5f}, {4.4f, 4.3f},
                     {4.4f, 6.2f}, {3.6f, 7}, {0, 7}}};
        case 'K':
            return {{{0, 0}, {0, 7}}, {{4.4f, 0}, {0.6f, 3.7f}}, {{1.7f, 2.7f}, {4.4f, 7}}};
        default:
            return {};
    }
}

}  // namespace

Word layoutTitle(float left, float top, float unit) {
    constexpr float kAdvance = 4.4f + 1.7f;
    Word word;
    word.halfWidth = 0.62f * unit;
    const char* text = "BRASK";
    for (int i = 0; text[i] != 0; ++i) {
        const float ox = left + float(i) * kAdvance * unit;
        for (const Path& path : letterPaths(text[i]))
            for (size_t k = 1; k < path.size(); ++k)
                word.strokes.push_back({ox + path[k - 1].x * unit, top + path[k - 1].y * unit,
                                        ox + path[k].x * unit, top + path[k].y * unit});
    }
    word.left = left;
    word.top = top;
    // Four advances and the last letter's width make 4 * 6.1 + 4.4 = 28.8 units. The 4 belongs to
    // a five-letter text and must change with it. The ink reaches halfWidth beyond this box.
    word.right = left + (4 * kAdvance + 4.4f) * unit;
    word.bottom = top + 7 * unit;
    return word;
}

float distanceToWord(const Word& word, float x, float y) {
    float best = 1e30f;
    for (const Stroke& s : word.strokes) {
        const float dx = s.x1 - s.x0, dy = s.y1 - s.y0;
        const float length2 = dx * dx + dy * dy;
        // Projects the point onto the stroke; a stroke of no length uses its start instead of
        // dividing by zero. Clamping t next gives round ends.
        float t = length2 > 0 ? ((x - s.x0) * dx + (y - s.y0) * dy) / length2 : 0;
        t = t < 0 ? 0 : t > 1 ? 1 : t;
        const float ex = s.x0 + t * dx - x, ey = s.y0 + t * dy - y;
        const float d = ex * ex + ey * ey;
        if (d < best) best = d;
    }
    return std::sqrt(best);
}
