#include "screens/setup_screen.h"

#include <cstdio>

#include "effects/wrap.h"
#include "game/computer_level.h"
#include "game/match.h"
#include "game/play_control.h"
#include "game/player.h"
#include "game/round_sounds.h"
#include "game/save_game.h"
#include "game/shared_keys.h"
#include "input/key_names.h"
#include "input/keyboard.h"
#include "platform/platform.h"
#include "screens/count_columns.h"
#include "screens/hosting_lines.h"
#include "screens/key_check.h"
#include "screens/main_menu.h"
#include "screens/phones_screen.h"
#include "screens/player_setup.h"
#include "screens/seat_name.h"
#include "video/display.h"

namespace {

constexpr int32_t kLegendX = kSetupLegendX;
constexpr int32_t kLegendY = kSetupLegendY;
constexpr int32_t kTableX = 10;
constexpr int32_t kTableY = kSetupTableY;
// Where a seat row has its name: 11 cells from cell 4.
constexpr int32_t kNameColumn = 4;
// "SAVE GAME 9 NOT WRITTEN - NOT A SAVE GAME" and room to spare.
constexpr int32_t kOutcomeWidth = 50;

// A key column: the key's name, with a star in front when it does more than
// turn this seat one way (only for a seat steered by its keys: an inactive or
// computer seat turns nothing with them).
void formatKey(char (&field)[24], int seat, int32_t code) {
    std::snprintf(field, sizeof field, "%s%s", clashingKey(seat, code) ? "*" : "", g_keyNames.nameOf(code));
}

// The state column: who steers, at a glance, and how.
void formatState(char (&field)[16], const Player& player) {
    if (player.active == 0) {
        std::snprintf(field, sizeof field, "NO");
    } else if (player.human == 0) {
        const ComputerLevel level = levelOf(player);
        std::snprintf(field, sizeof field, level == ComputerLevel::normal ? "KI" : "KI %s", levelName(level));
    } else {
        std::snprintf(field, sizeof field, "%s", isOneKeySeat(player) ? "ONE KEY" : "YES");
    }
}

void drawSeatRow(int seat) {
    const Player& player = *g_players[seat];
    char state[16];
    char left[24];
    char right[24];
    formatState(state, player);
    formatKey(left, seat, player.leftKey);
    formatKey(right, seat, player.rightKey);
    // A one-key seat's right key turns nothing.
    if (isOneKeySeat(player)) std::snprintf(right, sizeof right, "-");
    char row[160];
    // The precisions bound every read of the name to its 20-byte field.
    std::snprintf(row, sizeof row, "%2d  %11.11s %10.10s %13.13s %13.13s", seat + 1, player.name, state, left,
                  right);
    const CountColumn counts[] = {{player.games, 4, 5}, {player.totalScore, 3, 6}};
    appendCounts(row, sizeof row, counts, 2, 80);
    g_display->drawTextLeft(row, 80);
}

// An active seat's name in its trail colour, over the row's own: two seats
// that share a colour are seen before the round.
void drawSeatColour(int seat) {
    const Player& player = *g_players[seat];
    if (player.active == 0) return;
    drawSeatName(player, g_display->textX + kNameColumn * g_display->textCellWidth(), NameAlign::right);
}

// Below the table: the first starred key, and how many more there are;
// nothing when every seat steered by keys has two keys of its own.
void drawSharedKeyLine() {
    SharedKey clash;
    const int clashes = findSharedKeys(&clash);
    if (clashes == 0) return;
    Display& display = *g_display;
    display.textX = kTableX;
    display.textY = kTableY + 13 * display.lineHeight;  // the row after seat 10
    char line[96];
    const char* keyName = g_keyNames.nameOf(clash.code);
    int length = 0;
    switch (clash.clash) {
    case KeyClash::twoSeats:
        length = std::snprintf(line, sizeof line, "* PLAYER %d AND PLAYER %d BOTH USE %s", clash.first + 1,
                               clash.second + 1, keyName);
        break;
    case KeyClash::bothSides:
        length = std::snprintf(line, sizeof line, "* PLAYER %d TURNS BOTH WAYS WITH %s", clash.first + 1, keyName);
        break;
    case KeyClash::menuKey:
        length = std::snprintf(line, sizeof line, "* PLAYER %d TURNS WITH %s, A KEY OF THE MENUS", clash.first + 1,
                               keyName);
        break;
    }
    if (clashes > 1 && length > 0)
        std::snprintf(line + length, sizeof line - static_cast<size_t>(length), " (+%d MORE)", clashes - 1);
    g_display->drawTextLeft(line, 80);
}

// The game's own keys stand in a column of their own left of the legend,
// row for row beside it: the screens (key check, phones) beside the
// legend's main menu and seat dialogs, the settings (target, sound) beside
// speed and wait states. The widest, "T   - TARGET: AUTO (90)", ends two
// cells short of the legend.
constexpr int32_t kOwnKeysX = 10;
constexpr int32_t kOwnKeysWidth = 23;
constexpr int kTargetRow = 2;
constexpr int kSoundRow = 3;

// Text output is open.
void drawOwnKey(int row, const char* text) {
    Display& display = *g_display;
    display.textX = kOwnKeysX;
    display.textY = kLegendY + row * display.lineHeight;
    display.drawTextLeft(text, kOwnKeysWidth);
}

void drawTargetLine() {
    char shown[24];
    formatTarget(shown, sizeof shown, targetSetting());
    char line[40];
    std::snprintf(line, sizeof line, "T   - TARGET: %s", shown);
    drawOwnKey(kTargetRow, line);
}

void drawSoundLine() { drawOwnKey(kSoundRow, soundSwitchedOn() ? "M   - SOUND: ON" : "M   - SOUND: OFF"); }

void drawOwnKeys() {
    drawOwnKey(0, "TAB - KEY CHECK");
    drawOwnKey(1, "P   - PHONES");
    drawTargetLine();
    drawSoundLine();
}

// A setting's lines drawn again in place, and shown at once.
void redrawLines(void (*draw)()) {
    g_display->beginText(0, kTextColour);
    draw();
    g_display->endText();
    g_display->present();
}

const char* reasonOf(SaveOutcome outcome) {
    switch (outcome) {
    case SaveOutcome::done:
        break;
    case SaveOutcome::notFound:
        return "NOT FOUND";
    case SaveOutcome::notASaveGame:
        return "NOT A SAVE GAME";
    case SaveOutcome::noPermission:
        return "NO PERMISSION";
    case SaveOutcome::diskFull:
        return "DISK FULL";
    case SaveOutcome::failed:
        return "FAILED";
    }
    return "";
}

// "SAVE GAME 3 WRITTEN", "SAVE GAME 4 NOT LOADED - NOT A SAVE GAME".
void formatOutcome(char (&line)[64], int number, SaveOutcome outcome, const char* done) {
    if (outcome == SaveOutcome::done) {
        std::snprintf(line, sizeof line, "SAVE GAME %d %s", number, done);
    } else {
        std::snprintf(line, sizeof line, "SAVE GAME %d NOT %s - %s", number, done, reasonOf(outcome));
    }
}

// The band between the legend and the table tells what the last save, load
// or score reset did, until the screen is drawn again: in the legend's
// column, halfway between its last line and the table's heading. Text output
// is open.
constexpr int32_t kOutcomeY = 300;

void drawOutcomeLine(const char* text) {
    Display& display = *g_display;
    display.textX = kLegendX;
    display.textY = kOutcomeY;
    display.drawTextLeft(text, kOutcomeWidth);
}

void showSetupWithOutcome(const char* outcome) {
    g_keyboard->install(setupKeys);
    g_screen = 0;
    for (int blank = 0; blank < 5; ++blank) platform::waitVerticalBlank();
    Display& display = *g_display;
    display.clear();
    display.beginText(0, kTextColour);

    display.textX = kLegendX;
    display.textY = 100;
    display.drawTextLeft("            SETUP", 17);
    display.textY = kLegendY;
    display.drawTextLeft("ESC/RETURN    -    MAIN MENU", 30);
    display.textY += display.lineHeight;
    display.drawTextLeft("F1-F10        -    SETUP PLAYER 1-10", 40);
    drawSpeedLines();
    display.textX = kLegendX;
    display.textY = kLegendY + 4 * display.lineHeight;
    display.drawTextLeft("LSHIFT F1-F9  -    LOAD SAVEGAME 1-9", 40);
    display.textY += display.lineHeight;
    display.drawTextLeft("LCTRL  F1-F9  -    SAVE GAME 1-9", 40);
    display.textY += display.lineHeight;
    display.drawTextLeft("LALT+RALT     -    RESET ALL SCORES", 40);
    drawOwnKeys();

    display.textX = kTableX;
    display.textY = kTableY;
    display.textY += display.lineHeight;
    display.drawTextLeft("##  Player Name    Active?      Left Key     Right Key    Games   Points", 80);
    display.textY += 2 * display.lineHeight;
    for (int seat = 0; seat < kSeatCount; ++seat) {
        drawSeatRow(seat);
        drawSeatColour(seat);
        display.textY += display.lineHeight;
    }
    if (outcome[0] != '\0') drawOutcomeLine(outcome);
    drawSharedKeyLine();
    drawHostingLines();

    display.endText();
    display.present();
}

// A save redraws nothing else: only its outcome line is added.
void showSaveOutcome(int number, SaveOutcome outcome) {
    char line[64];
    formatOutcome(line, number, outcome, "WRITTEN");
    g_display->beginText(0, kTextColour);
    drawOutcomeLine(line);
    g_display->endText();
    g_display->present();
}

void showLoadOutcome(int number, SaveOutcome outcome) {
    char line[64];
    formatOutcome(line, number, outcome, "LOADED");
    showSetupWithOutcome(line);
}

}  // namespace

void showSetup() { showSetupWithOutcome(""); }

void drawSpeedLines() {
    Display& display = *g_display;
    char line[64];
    std::snprintf(line, sizeof line, "1-9           -    SPEED: %d", g_speed);
    display.textX = kLegendX;
    display.textY = kLegendY;
    display.textY += display.lineHeight;
    display.textY += display.lineHeight;
    display.drawTextLeft(line, 50);
    std::snprintf(line, sizeof line, "UP/DOWN       -    Wait States %d", g_waitStates);
    display.textY += display.lineHeight;
    display.drawTextLeft(line, 50);
}

void setupKeys(const KeyState& keys) {
    // Leaving for the main menu does not end this call: keys that went down in
    // the same poll are still acted on below.
    if (isPressed(keys, key::escape)) showMainMenu();
    if (isPressed(keys, key::returnKey)) showMainMenu();

    for (int32_t code = key::digit1; code <= key::digit9; ++code) {
        if (!isPressed(keys, code)) continue;
        g_speed = code - key::digit1 + 1;
        redrawLines(drawSpeedLines);
    }
    if (isPressed(keys, key::up)) {
        g_waitStates = wrapAdd(g_waitStates, 1);
        redrawLines(drawSpeedLines);
    }
    if (isPressed(keys, key::down)) {
        if (g_waitStates > 0) --g_waitStates;
        redrawLines(drawSpeedLines);
    }
    if (isPressed(keys, key::m)) {
        switchSound();
        redrawLines(drawSoundLine);
    }

    // People hold the modifier first: Ctrl or Shift already down when the
    // function key goes down makes a save or load, not a seat dialog. Only
    // that order counts: a save or a load cannot be taken back.
    for (int number = 1; number <= 9; ++number) {
        const int32_t functionKey = key::f1 + number - 1;
        if (isModified(keys, key::leftControl, functionKey)) {
            showSaveOutcome(number, saveGame(number));
            return;
        }
        if (isModified(keys, key::leftShift, functionKey)) {
            showLoadOutcome(number, loadGame(number));
            return;
        }
        if (isPressed(keys, functionKey)) drawPlayerSetup(number - 1, 0);
    }
    if (isPressed(keys, key::f10)) drawPlayerSetup(9, 0);

    if (isPressed(keys, key::t)) {
        stepTarget();
        redrawLines(drawTargetLine);
    }

    if (isChord(keys, key::rightAlt, key::leftAlt)) {
        resetAllScores();
        startNewMatch();
        showSetupWithOutcome("ALL SCORES RESET");
    }
    if (isPressed(keys, key::tab)) showKeyCheck();
    if (isPressed(keys, key::p)) showPhones();
}

void resetScores(int seat) {
    if (seat < 0 || seat >= kSeatCount) return;
    Player& player = *g_players[seat];
    player.alive = 0;
    player.escaped = 0;
    player.roundScore = 0;
    player.games = 0;
    player.escapes = 0;
    player.totalScore = 0;
    player.victories = 0;
}

void resetAllScores() {
    for (int seat = 0; seat < kSeatCount; ++seat) resetScores(seat);
}
