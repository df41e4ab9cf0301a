#include "screens/player_setup.h"

#include <cstdio>
#include <cstring>

#include "game/play_control.h"
#include "game/computer_level.h"
#include "game/player.h"
#include "game/roster.h"
#include "game/shared_keys.h"
#include "input/key_names.h"
#include "input/keyboard.h"
#include "screens/setup_screen.h"
#include "video/arena.h"
#include "video/display.h"
#include "video/seat_colours.h"

int32_t g_editSeat = 0;
int32_t g_savedKey = 0;
char g_savedName[20] = {};
int32_t g_keyReservations[kKeyCodeCount] = {};
int32_t g_refusedKey = 0;

namespace {

constexpr int32_t kDialogX = 200;
constexpr int32_t kHeadingY = 100;
constexpr int32_t kKeyLinesY = 200;
constexpr size_t kNameField = sizeof(Player::name);
constexpr size_t kMaxTypedName = 11;

Player& editedSeat() { return *g_players[g_editSeat]; }

// Length of a name, never looking past limit bytes: a name field need not
// hold a terminator.
size_t boundedLength(const char* name, size_t limit) {
    const void* end = std::memchr(name, '\0', limit);
    return end != nullptr ? static_cast<size_t>(static_cast<const char*>(end) - name) : limit;
}
size_t nameLength(const char* name) { return boundedLength(name, kNameField); }

// Copies a name between two 20-byte fields, always leaving a terminated one.
void copyName(char* target, const char* source) {
    const size_t length = boundedLength(source, kNameField - 1);
    std::memcpy(target, source, length);
    target[length] = '\0';
}

void moveTo(int32_t y) {
    g_display->textX = kDialogX;
    g_display->textY = y;
}

// Key lines: n = 0 for F1 up to 6 for F7, 8 for a computer seat's level,
// 10 for the footer.
int32_t keyLineY(int n) { return kKeyLinesY + n * g_display->lineHeight; }

bool computerSeat(const Player& player) { return player.active != 0 && player.human == 0; }

void drawStateLine(const Player& player) {
    moveTo(keyLineY(0));
    const char* line = "F1 Toggle -    INACTIVE";
    if (computerSeat(player)) {
        line = "F1 Toggle -          KI";
    } else if (player.active != 0) {
        line = isOneKeySeat(player) ? "F1 Toggle -     ONE KEY" : "F1 Toggle -      ACTIVE";
    }
    g_display->drawTextLeft(line, 40);
}

// Only a computer seat has a level; for any other the row stays empty.
void drawLevelLine(const Player& player) {
    char line[64] = "";
    if (computerSeat(player))
        std::snprintf(line, sizeof line, "F8        -    Level        : `%s`", levelName(levelOf(player)));
    moveTo(keyLineY(8));
    g_display->drawTextLeft(line, 50);
}

void drawResetLine() {
    moveTo(keyLineY(1));
    g_display->drawTextLeft("F2        -    Reset Player", 50);
}

void drawNameLine(const Player& player) {
    char line[128];
    std::snprintf(line, sizeof line, "F3        -    Player Name  : `%.*s`", static_cast<int>(nameLength(player.name)),
                  player.name);
    moveTo(keyLineY(2));
    g_display->drawTextLeft(line, 75);
}

// capturing: this line's key capture is running, so a held key that is
// refused is named in place of the prompt. The refusal takes the place of the
// label too: "F4        -    " and the longest refusal (a 12-character key
// name) end well inside the colour frame.
// unused: the one-key seat's right key, which turns nothing.
void drawKeyLine(int n, const char* label, int32_t scanCode, bool capturing, bool unused = false) {
    char line[128];
    if (scanCode == 0 && capturing && g_refusedKey != 0) {
        const int32_t holder = g_keyReservations[g_refusedKey];
        const char* keyName = g_keyNames.nameOf(g_refusedKey);
        if (holder == kOwnOtherKey) {
            std::snprintf(line, sizeof line, "%.15s%s IS THIS PLAYER'S OTHER KEY", label, keyName);
        } else {
            std::snprintf(line, sizeof line, "%.15s%s IS PLAYER %d'S KEY", label, keyName, static_cast<int>(holder));
        }
    } else {
        const char* value = scanCode != 0 ? g_keyNames.nameOf(scanCode) : "CHOOSE KEY";
        std::snprintf(line, sizeof line, "%s: `%s`", label, unused ? "-" : value);
    }
    moveTo(keyLineY(n));
    g_display->drawTextLeft(line, 75);
}

bool capturing(KeyHandler capture) { return g_keyboard->keyHandler.load() == capture; }

void drawLeftKeyLine(const Player& player) {
    drawKeyLine(3, "F4        -    Left Key     ", player.leftKey, capturing(leftKeyCaptureKeys));
}
void drawRightKeyLine(const Player& player) {
    drawKeyLine(4, "F5        -    Right Key    ", player.rightKey, capturing(rightKeyCaptureKeys),
                isOneKeySeat(player));
}

void drawWholeDialog(const Player& player) {
    moveTo(kHeadingY);
    g_display->drawTextLeft("Player Setup", 30);
    char line[64];
    std::snprintf(line, sizeof line, "Setting up Player Nr. %2d", g_editSeat + 1);
    moveTo(kHeadingY + g_display->lineHeight);
    g_display->drawTextLeft(line, 40);
    drawStateLine(player);
    drawResetLine();
    drawNameLine(player);
    drawLeftKeyLine(player);
    drawRightKeyLine(player);
    moveTo(keyLineY(5));
    g_display->drawTextLeft("F6        -    Color", 40);
    moveTo(keyLineY(6));
    g_display->drawTextLeft("F7        -    Reset Scores", 40);
    drawLevelLine(player);
    moveTo(keyLineY(10));
    g_display->drawTextLeft("RETURN OK  -  ESCAPE CANCEL", 50);
}

// The first pressed key code below end that accept() lets through, lowest
// first: the keyboard before any pad; -1 if none.
template <typename Accept>
int32_t firstPressed(const KeyState& keys, Accept accept, int32_t end = kKeyCodeCount) {
    for (int32_t code = 0; code < end; ++code)
        if ((keys.pressed[code] & 0x80) != 0 && accept(code)) return code;
    return -1;
}

// While a key that another seat holds is held, the prompt names that seat;
// the line is drawn again only when the named key changes.
void showRefusedKey(const KeyState& keys, int mode) {
    int32_t refused = 0;
    for (int32_t code = 0; code < kKeyCodeCount && refused == 0; ++code)
        if ((keys.held[code] & 0x80) != 0 && (g_keyReservations[code] > 0 || g_keyReservations[code] == kOwnOtherKey))
            refused = code;
    if (refused == g_refusedKey) return;
    g_refusedKey = refused;
    drawPlayerSetup(g_editSeat, mode);
}

// One key capture, for whichever turn key field and dialog line it is given.
void captureKey(const KeyState& keys, int32_t& turnKey, int mode) {
    if (isPressed(keys, key::escape)) {
        turnKey = g_savedKey;
    } else {
        const int32_t code = firstPressed(keys, [](int32_t c) { return g_keyReservations[c] == 0; });
        if (code < 0) {
            showRefusedKey(keys, mode);
            return;
        }
        turnKey = code;
    }
    g_refusedKey = 0;
    g_keyboard->install(playerSetupKeys);
    drawPlayerSetup(g_editSeat, mode);
}

// otherKey: the seat's key for the other side. One key for both turns would
// turn the cycle both ways at once, so never at all.
void startCapture(int32_t& turnKey, int32_t otherKey, KeyHandler handler, int mode) {
    resetKeyReservations();
    if (pressableKey(otherKey) && g_keyReservations[otherKey] == 0) g_keyReservations[otherKey] = kOwnOtherKey;
    g_refusedKey = 0;
    g_savedKey = turnKey;
    g_keyboard->install(handler);
    turnKey = 0;
    drawPlayerSetup(g_editSeat, mode);
}

// F7 changes nothing the dialog shows, so it says what it did, in the empty
// row under its own line, until the dialog is drawn again. A RETURN or ESC of
// the same poll has already left for the setup screen: nothing to draw then.
void showScoresReset() {
    if (g_keyboard->keyHandler.load() == setupKeys) return;
    g_display->beginText(0, kTextColour);
    moveTo(keyLineY(7));
    g_display->drawTextLeft("               SCORES RESET", 40);
    g_display->endText();
    g_display->present();
}

// INACTIVE, ACTIVE, ONE KEY, KI, INACTIVE: the one-key seat is a second
// way for a human to play, so it comes between the two.
void stepState(Player& player) {
    if (player.active == 0) {
        player.active = 1;
    } else if (player.human != 0 && player.steering != kOneKeySteering) {
        player.steering = kOneKeySteering;
    } else if (player.human != 0) {
        player.steering = kTwoKeySteering;
        player.human = 0;
    } else {
        player.active = 0;
        player.human = 1;
    }
}

}  // namespace

void drawPlayerSetup(int seat, int mode) {
    g_screen = 0;
    g_editSeat = seat;
    Player& player = editedSeat();
    if (mode <= 0) {
        g_keyboard->install(playerSetupKeys);
        g_display->clear();
        if (mode == 0) g_editPlayer = player;
    }

    g_display->beginText(0, kTextColour);
    switch (mode) {
        case 1:
            // A new state may bring or take away the right key and the level.
            drawStateLine(player);
            drawResetLine();
            drawRightKeyLine(player);
            drawLevelLine(player);
            break;
        case 8:
            drawLevelLine(player);
            break;
        case 3:
            drawNameLine(player);
            break;
        case 4:
            drawLeftKeyLine(player);
            break;
        case 5:
            drawRightKeyLine(player);
            break;
        default:
            if (mode <= 0) drawWholeDialog(player);
            break;
    }
    g_display->endText();
    drawColorFrame();
    g_display->present();
}

void playerSetupKeys(const KeyState& keys) {
    // Keys that went down together are acted on in this order, but leaving
    // the dialog (undo or OK) is all its poll does: nothing may change the
    // seat after it, draw over the setup screen or start a capture there.
    if (isPressed(keys, key::escape)) {
        editedSeat() = g_editPlayer;
        showSetup();
        return;
    }
    if (isPressed(keys, key::returnKey)) {
        showSetup();
        return;
    }
    if (isPressed(keys, key::f1)) {
        stepState(editedSeat());
        drawPlayerSetup(g_editSeat, 1);
    }
    if (isPressed(keys, key::f3)) startNameEdit();
    if (isPressed(keys, key::f2)) {
        resetSeat(g_editSeat);
        drawPlayerSetup(g_editSeat, -1);
    }
    if (isPressed(keys, key::f7)) {
        resetScores(g_editSeat);
        showScoresReset();
    }
    if (isPressed(keys, key::f6)) {
        editedSeat().color = nextSeatColour(editedSeat().color);
        drawPlayerSetup(g_editSeat, -1);
    }
    if (isPressed(keys, key::f8) && computerSeat(editedSeat())) {
        editedSeat().level = nextLevel(editedSeat().level);
        drawPlayerSetup(g_editSeat, 8);
    }
    // One capture at a time: starting both would leave the left key unset.
    // A one-key seat has no right key to choose.
    if (isPressed(keys, key::f4)) {
        startLeftKeyCapture();
    } else if (isPressed(keys, key::f5) && !isOneKeySeat(editedSeat())) {
        startRightKeyCapture();
    }
}

void startLeftKeyCapture() {
    // A one-key seat's unused right key may become its one key.
    const int32_t otherKey = isOneKeySeat(editedSeat()) ? 0 : editedSeat().rightKey;
    startCapture(editedSeat().leftKey, otherKey, leftKeyCaptureKeys, 4);
}
void startRightKeyCapture() { startCapture(editedSeat().rightKey, editedSeat().leftKey, rightKeyCaptureKeys, 5); }
void leftKeyCaptureKeys(const KeyState& keys) { captureKey(keys, editedSeat().leftKey, 4); }
void rightKeyCaptureKeys(const KeyState& keys) { captureKey(keys, editedSeat().rightKey, 5); }

void startNameEdit() {
    Player& player = editedSeat();
    copyName(g_savedName, player.name);
    // Drawn without opening text output, so the label goes over the cleared
    // margin with a transparent background.
    g_display->textX = 50;
    g_display->textY = kKeyLinesY;
    g_display->textY += g_display->lineHeight;
    g_display->textY += g_display->lineHeight;
    g_display->drawTextLeft("Modify Name", 15);
    g_keyboard->install(nameEditKeys);
    drawPlayerSetup(g_editSeat, 3);
}

void nameEditKeys(const KeyState& keys) {
    Player& player = editedSeat();
    const size_t length = nameLength(player.name);
    if (isPressed(keys, key::escape)) {
        copyName(player.name, g_savedName);
        drawPlayerSetup(g_editSeat, -1);
        return;
    }
    if (isPressed(keys, key::returnKey)) {
        drawPlayerSetup(g_editSeat, -1);
        return;
    }
    if (isPressed(keys, key::backspace) && length > 0) {
        player.name[length - 1] = '\0';
        drawPlayerSetup(g_editSeat, 3);
        return;
    }
    if (length >= kMaxTypedName) return;
    // Only keyboard keys have a typed character; every other input types nothing.
    const int32_t code = firstPressed(
        keys,
        [](int32_t c) {
            return c != key::backspace && c != key::leftShift && c != key::rightShift && c != key::capital;
        },
        kKeyboardCodeCount);
    if (code < 0) return;
    player.name[length] = g_keyNames.typedChars[code];
    player.name[length + 1] = '\0';
    drawPlayerSetup(g_editSeat, 3);
}

void drawColorFrame() {
    // The arena outline in the seat's colour: the dialog's colour sample. A
    // line redrawn in place clears its whole field, across the frame's right
    // side, and a trail stops at the first pixel it meets: the old outline
    // goes first so the new one is painted whole.
    eraseArenaOutline();
    drawArenaOutline(editedSeat().shownColor());
}

void resetKeyReservations() {
    for (int32_t& entry : g_keyReservations) entry = 0;
    g_keyReservations[0x00] = -1;
    g_keyReservations[key::pause] = -1;
    // PAUSE on a joined machine pauses the round too; its ESC leaves the game.
    for (int32_t machine = 2; machine <= kLastMachine; ++machine) {
        g_keyReservations[machineCode(machine, key::pause)] = -1;
        g_keyReservations[machineCode(machine, key::escape)] = -1;
    }
    // Two seats on one key would turn together: the keys of the other seats
    // steered by keys are refused, each marked with the number of the seat
    // that holds it. The computer never reads its seat's keys.
    for (int seat = 0; seat < kSeatCount; ++seat) {
        const Player* player = g_players[seat];
        if (seat == g_editSeat || player == nullptr || !steersByKeys(*player)) continue;
        const int32_t rightKey = isOneKeySeat(*player) ? 0 : player->rightKey;
        for (const int32_t code : {player->leftKey, rightKey})
            if (pressableKey(code) && g_keyReservations[code] == 0) g_keyReservations[code] = seat + 1;
    }
}
