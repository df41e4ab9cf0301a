// The collision rule of the game: moving a head paints its trail and stops
// at the first pixel that is not black.
#include <algorithm>
#include <cstddef>

#include "video/display.h"

int32_t isInField(int32_t x, int32_t y) {
    return (x > 1 && x < 799 && y > 1 && y < 599) ? 1 : 0;
}

int32_t Display::drawTrail(int32_t* point, int32_t direction, uint8_t colour, int32_t count) {
    const int32_t x = point[0];
    const int32_t y = point[1];
    if (!(x > 1 && x < width - 1 && y > 1 && y < height - 1)) return -1;

    uint8_t* pixel = backBuffer + static_cast<std::ptrdiff_t>(y) * pitch + x;
    std::ptrdiff_t step = 0;
    // The end point is written before any pixel is looked at, so after a hit
    // the head lies up to count pixels beyond the obstacle. Counts are
    // clamped in 64 bits so no count can overflow or pass an edge line.
    int64_t n = count;
    switch (static_cast<uint32_t>(direction)) {
    case 0:
        if (y - n < 1) n = y - 1;
        point[1] = static_cast<int32_t>(y - n);
        step = -static_cast<std::ptrdiff_t>(pitch);
        break;
    case 1:
        if (x + n > width - 1) n = width - 1 - x;
        point[0] = static_cast<int32_t>(x + n);
        step = 1;
        break;
    case 2:
        if (y + n > height - 1) n = height - 1 - y;
        point[1] = static_cast<int32_t>(y + n);
        step = pitch;
        break;
    case 3:
        if (x - n < 1) n = x - 1;
        point[0] = static_cast<int32_t>(x - n);
        step = -1;
        break;
    default:
        return 0;
    }
    // The rows from the head to the end point, whether or not all of them
    // get painted.
    markDrawn(std::min(y, point[1]), std::max(y, point[1]) + 1);
    for (int64_t i = 0; i < n; ++i, pixel += step) {
        if (*pixel != 0) return static_cast<int8_t>(*pixel);
        *pixel = colour;
    }
    return 0;
}
