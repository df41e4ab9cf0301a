#include "video/arena.h"

#include "video/display.h"

void drawArenaOutline(uint8_t colour) {
    int32_t head[2] = {30, 30};
    g_display->drawTrail(head, 1, colour, 740);
    g_display->drawTrail(head, 2, colour, 540);
    g_display->drawTrail(head, 3, colour, 740);
    g_display->drawTrail(head, 0, colour, 540);
}

void drawEmptyArena() {
    g_display->clear();
    drawArenaOutline(kWallColour);
}
