#include "screens/key_check.h"

#include <cstdio>
#include <cstring>

#include "game/play_control.h"
#include "game/player.h"
#include "input/key_names.h"
#include "input/keyboard.h"
#include "screens/seat_name.h"
#include "screens/setup_screen.h"
#include "video/display.h"

uint8_t g_keyCheckShown[kKeyCodeCount] = {};
int32_t g_keyCheckHeldNow = 0;
int32_t g_keyCheckMostHeld = 0;

namespace {

constexpr int32_t kLegendX = kSetupLegendX;
constexpr int32_t kLegendY = kSetupLegendY;
constexpr int32_t kTableY = kSetupTableY;
// The table is 46 cells wide and stands in the middle: number and name, then
// the two key columns, right-aligned like the setup screen's.
constexpr int32_t kTableX = 170;
constexpr int32_t kNameCell = 4;
constexpr int32_t kLeftKeyCell = 19;
constexpr int32_t kRightKeyCell = 33;
constexpr int32_t kKeyCells = 13;

bool down(const uint8_t* state, int32_t code) {
    return code >= 0 && code < kKeyCodeCount && (state[code] & 0x80) != 0;
}

// Keys already down when the screen opened (the TAB that opened it, say):
// they light and count only once they have come up and gone down again
// here, so the counts start from the first key pressed on this screen.
bool s_downSinceOpening[kKeyCodeCount] = {};

bool shownSeat(const Player& player) { return player.active != 0 && player.human != 0; }

// g_keyCheckShown as the keys held now make it.
void takeShown(const uint8_t* held) {
    for (int32_t code = 0; code < kKeyCodeCount; ++code) {
        if (!down(held, code)) s_downSinceOpening[code] = false;
        g_keyCheckShown[code] = down(held, code) && !s_downSinceOpening[code] ? 0x80 : 0;
    }
}

int32_t countHeld(const uint8_t* held) {
    int32_t count = 0;
    for (int32_t code = 0; code < kKeyCodeCount; ++code) count += down(held, code) ? 1 : 0;
    return count;
}

int32_t rowY(int row) { return kTableY + (3 + row) * g_display->lineHeight; }

// The palette entry of the dim text colour, as text output finds it.
uint8_t dimTextEntry() {
    Display& display = *g_display;
    display.beginText(0, kDimTextColour);
    const uint8_t entry = display.textColor;
    display.endText();
    return entry;
}

// A lit key in the seat's own colour, an unlit one dim; a lit key never in
// the colour of an unlit one.
uint32_t keyColour(const Player& player, bool lit) {
    if (!lit) return kDimTextColour;
    const uint8_t colour = player.shownColor();
    return paletteEntryColour(colour != dimTextEntry() ? colour : kWallColour);
}

// Opens text output of its own: no other may be open.
void drawKey(const Player& player, int row, int32_t cell, int32_t code, bool lit) {
    Display& display = *g_display;
    display.beginText(0, keyColour(player, lit));
    display.textX = kTableX + cell * display.textCellWidth();
    display.textY = rowY(row);
    display.drawTextRight(g_keyNames.nameOf(code), kKeyCells);
    display.endText();
}

void drawCounts() {
    Display& display = *g_display;
    char line[48];
    display.textX = kLegendX;
    display.textY = kLegendY + 2 * display.lineHeight;
    std::snprintf(line, sizeof line, "HELD NOW %d", g_keyCheckHeldNow);
    display.drawTextLeft(line, 30);
    display.textY += display.lineHeight;
    std::snprintf(line, sizeof line, "MOST AT ONCE %d", g_keyCheckMostHeld);
    display.drawTextLeft(line, 30);
}

// Opens text output of its own: no other may be open.
void drawRows() {
    Display& display = *g_display;
    int row = 0;
    for (int seat = 0; seat < kSeatCount; ++seat) {
        const Player& player = *g_players[seat];
        if (!shownSeat(player)) continue;
        char number[8];
        std::snprintf(number, sizeof number, "%2d", seat + 1);
        display.beginText(0, kTextColour);
        display.textX = kTableX;
        display.textY = rowY(row);
        display.drawTextLeft(number, kNameCell);
        display.endText();
        // The name in the seat's trail colour, as on the setup screen.
        drawSeatName(player, kTableX + kNameCell * display.textCellWidth(), NameAlign::right);
        drawKey(player, row, kLeftKeyCell, player.leftKey, down(g_keyCheckShown, player.leftKey));
        drawKey(player, row, kRightKeyCell, player.rightKey, down(g_keyCheckShown, player.rightKey));
        ++row;
    }
    if (row == 0) {
        display.beginText(0, kTextColour);
        display.textX = kTableX;
        display.textY = rowY(0);
        display.drawTextLeft("NO ACTIVE HUMAN PLAYERS", 46);
        display.endText();
    }
}

void drawWholeScreen() {
    Display& display = *g_display;
    display.clear();
    display.beginText(0, kTextColour);
    display.textX = kLegendX;
    display.textY = 100;
    display.drawTextLeft("          KEY CHECK", 19);
    display.textY = kLegendY;
    display.drawTextLeft("ESC           -    SETUP", 30);
    drawCounts();
    display.textX = kLegendX;
    display.textY = kLegendY + 5 * display.lineHeight;
    display.drawTextLeft("HOLD ALL YOUR KEYS TOGETHER.", 50);
    display.textY += display.lineHeight;
    display.drawTextLeft("A KEY THAT STAYS DARK WHILE YOU HOLD IT", 50);
    display.textY += display.lineHeight;
    display.drawTextLeft("CANNOT BE SEEN WITH THE OTHERS: CHOOSE ANOTHER.", 50);
    display.textX = kTableX;
    display.textY = kTableY + display.lineHeight;
    display.drawTextLeft("##  Player Name         Left Key     Right Key", 46);
    display.endText();
    drawRows();
    display.present();
}

}  // namespace

void showKeyCheck() {
    g_keyboard->install(keyCheckKeys);
    g_screen = 0;
    const KeyState& keys = g_keyboard->keys;
    for (int32_t code = 0; code < kKeyCodeCount; ++code) s_downSinceOpening[code] = down(keys.held, code);
    takeShown(keys.held);
    g_keyCheckHeldNow = 0;
    g_keyCheckMostHeld = 0;
    drawWholeScreen();
}

void keyCheckKeys(const KeyState& keys) {
    if (isPressed(keys, key::escape)) {
        showSetup();
        return;
    }
    uint8_t before[kKeyCodeCount];
    std::memcpy(before, g_keyCheckShown, sizeof before);
    takeShown(keys.held);
    // Drawn only when a key went down or up, not every frame.
    if (std::memcmp(before, g_keyCheckShown, sizeof before) == 0) return;

    int row = 0;
    for (int seat = 0; seat < kSeatCount; ++seat) {
        const Player& player = *g_players[seat];
        if (!shownSeat(player)) continue;
        const int32_t cells[2] = {kLeftKeyCell, kRightKeyCell};
        const int32_t codes[2] = {player.leftKey, player.rightKey};
        for (int side = 0; side < 2; ++side) {
            const bool lit = down(g_keyCheckShown, codes[side]);
            if (lit != down(before, codes[side])) drawKey(player, row, cells[side], codes[side], lit);
        }
        ++row;
    }
    const int32_t held = countHeld(g_keyCheckShown);
    if (held != g_keyCheckHeldNow || held > g_keyCheckMostHeld) {
        g_keyCheckHeldNow = held;
        if (held > g_keyCheckMostHeld) g_keyCheckMostHeld = held;
        g_display->beginText(0, kTextColour);
        drawCounts();
        g_display->endText();
    }
    g_display->present();
}
