/*
 * Puts a name in the seat's colour into a caller's line by closing the caller's text output,
 * drawing in its own and reopening the caller's.
 */
#include "screens/seat_name.h"

#include "video/display.h"

void drawSeatName(const Player& player, int32_t x, NameAlign align) {
    Display& display = *g_display;
    const bool wasOpen = display.dcHeld != 0;
    const int32_t transparent = wasOpen ? display.textTransparent : 0;
    const uint8_t colour = display.textColor;
    const int32_t savedX = display.textX;
    display.endText();
    display.beginText(transparent, paletteEntryColour(player.shownColor()));
    display.textX = x;
    if (align == NameAlign::right) {
        display.drawTextRight(player.name, kSeatNameCells);
    } else {
        display.drawTextLeft(player.name, kSeatNameCells);
    }
    display.endText();
    // The saved colour is a palette entry, so it is converted again here.
    if (wasOpen) display.beginText(transparent, paletteEntryColour(colour));
    display.textX = savedX;
}
