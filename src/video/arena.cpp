/*
 * Paints, erases and resets the arena wall in the shared display's back buffer, with the clear
 * coming before the outline.
 */
#include "video/arena.h"

#include <cstddef>

#include "video/display.h"

void drawArenaOutline(uint8_t colour) {
    // Each move continues from where the last left head: 30 + 740 = 770, 30 + 540 = 570.
    int32_t head[2] = {30, 30};
    g_display->drawTrail(head, 1, colour, 740);
    g_display->drawTrail(head, 2, colour, 540);
    g_display->drawTrail(head, 3, colour, 740);
    g_display->drawTrail(head, 0, colour, 540);
}

void eraseArenaOutline() {
    Display& display = *g_display;
    // Column 770 and row 570 are written, so 771 by 571 is the smallest buffer.
    if (display.backBuffer == nullptr || display.width <= 770 || display.height <= 570) return;
    uint8_t* top = display.backBuffer + static_cast<std::ptrdiff_t>(30) * display.pitch;
    uint8_t* bottom = display.backBuffer + static_cast<std::ptrdiff_t>(570) * display.pitch;
    for (int32_t x = 30; x <= 770; ++x) top[x] = bottom[x] = 0;
    for (uint8_t* row = top; row != bottom; row += display.pitch) row[30] = row[770] = 0;
    display.markDrawn(30, 571);
}

void drawEmptyArena() {
    g_display->clear();
    drawArenaOutline(kWallColour);
}
