/*
 * Draws the lines about the hosted game and remembers their text, so that a refresh redraws only
 * when the text differs. drawHostingLines needs text output already open; refreshHostingLines
 * opens and closes it around the call.
 */
#include "screens/hosting_lines.h"

#include <string>

#include "input/keyboard.h"
#include "net/net_link.h"
#include "screens/setup_screen.h"
#include "video/display.h"

namespace {

constexpr int32_t kLinesX = 10;
constexpr int32_t kLinesY = 30;
constexpr int32_t kLineWidth = 78;

std::string s_shown;

}  // namespace

void drawHostingLines() {
    const std::string hosting = hostingLine();
    // Kept even when nothing is hosted and nothing gets drawn, so the next refresh finds no
    // difference and leaves the screen alone.
    s_shown = hosting + machineLeftLine();
    if (hosting.empty()) return;
    Display& display = *g_display;
    display.textX = kLinesX;
    display.textY = kLinesY;
    // Opaque text, so a shorter line covers a longer one.
    display.drawTextLeft(hosting.c_str(), kLineWidth);
    display.textY += display.lineHeight;
    display.drawTextLeft(machineLeftLine().c_str(), kLineWidth);
}

void refreshHostingLines() {
    if (g_keyboard->keyHandler.load() != setupKeys) return;
    if (hostingLine() + machineLeftLine() == s_shown) return;
    g_display->beginText(0, kTextColour);
    drawHostingLines();
    g_display->endText();
}
