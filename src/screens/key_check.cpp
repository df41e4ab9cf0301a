#include "screens/key_check.h"

#include <cstdio>

#include "game/play_control.h"
#include "game/player.h"
#include "input/key_names.h"
#include "input/keyboard.h"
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
constexpr int32_t kNameCells = 11;
constexpr int32_t kLeftKeyCell = 19;
constexpr int32_t kRightKeyCell = 33;
constexpr int32_t kKeyCells = 13;

bool down(const uint8_t* state, int32_t code) {
    return code >= 0 && code < kKeyCodeCount && (state[code] & 0x80) != 0;
}

bool shownSeat(const Player& player) { return player.active != 0 && player.human != 0; }

int32_t countHeld(const uint8_t* held) {
    int32_t count = 0;
    for (int32_t code = 0; code < kKeyCodeCount; ++code) count += down(held, code) ? 1 : 0;
    return count;
}

int32_t rowY(int row) { return kTableY + (3 + row) * g_display->lineHeight; }

// The palette entry of the text colour, as text output finds it.
uint8_t normalTextEntry() {
    Display& display = *g_display;
    display.beginText(0, kTextColour);
    const uint8_t entry = display.textColor;
    display.endText();
    return entry;
}

// A lit key in the seat's own colour; never in the colour of an unlit one.
uint32_t keyColour(const Player& player, bool lit) {
    if (!lit) return kTextColour;
    const uint8_t colour = player.shownColor();
    return paletteEntryColour(colour != normalTextEntry() ? colour : kWallColour);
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
        // The name in the seat's trail colour, as on the setup screen; the
        // width keeps the read inside the name's field.
        display.beginText(0, paletteEntryColour(player.shownColor()));
        display.textX = kTableX + kNameCell * display.textCellWidth();
        display.drawTextRight(player.name, kNameCells);
        display.endText();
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
    // Keys already down (the TAB that opened the screen among them) show as
    // held from the start.
    const KeyState& keys = g_keyboard->keys;
    for (int32_t code = 0; code < kKeyCodeCount; ++code) g_keyCheckShown[code] = keys.held[code] & 0x80;
    g_keyCheckHeldNow = countHeld(g_keyCheckShown);
    g_keyCheckMostHeld = g_keyCheckHeldNow;
    drawWholeScreen();
}

void keyCheckKeys(const KeyState& keys) {
    if (isPressed(keys, key::escape)) {
        showSetup();
        return;
    }
    bool changed = false;
    for (int32_t code = 0; code < kKeyCodeCount && !changed; ++code)
        changed = down(keys.held, code) != down(g_keyCheckShown, code);
    // Drawn only when a key went down or up, not every frame.
    if (!changed) return;

    int row = 0;
    for (int seat = 0; seat < kSeatCount; ++seat) {
        const Player& player = *g_players[seat];
        if (!shownSeat(player)) continue;
        const int32_t cells[2] = {kLeftKeyCell, kRightKeyCell};
        const int32_t codes[2] = {player.leftKey, player.rightKey};
        for (int side = 0; side < 2; ++side) {
            const bool lit = down(keys.held, codes[side]);
            if (lit != down(g_keyCheckShown, codes[side])) drawKey(player, row, cells[side], codes[side], lit);
        }
        ++row;
    }
    for (int32_t code = 0; code < kKeyCodeCount; ++code) g_keyCheckShown[code] = keys.held[code] & 0x80;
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
