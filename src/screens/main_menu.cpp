#include "screens/main_menu.h"

#include "game/close_request.h"
#include "game/play_control.h"
#include "game/player.h"
#include "game/round_sounds.h"
#include "input/keyboard.h"
#include "screens/demo.h"
#include "screens/round_screen.h"
#include "screens/setup_screen.h"
#include "screens/statistics.h"
#include "video/display.h"

namespace {

constexpr int32_t kMenuColumn = 300;
constexpr int32_t kMenuTopRow = 450;
constexpr int32_t kMenuField = 40;

constexpr const char* kMenuLines[] = {
    "SPACE        -    START GAME",
    "RETURN       -    SETUP",
    "S            -    SCORES",
    nullptr,  // the sound switch, as it stands
    "ESC          -    ESCAPE",
};

const char* soundSwitchLine() {
    return soundSwitchedOn() ? "M            -    SOUND: ON" : "M            -    SOUND: OFF";
}

// Polls of the menu since the last key or pad input.
int32_t s_idleFrames = 0;

}  // namespace

// Draws nothing: the frame thread paints the title and the lines every frame.
void showMainMenu() {
    pausePlay();
    g_keyboard->install(menuKeys);
    g_screen = 1;
    s_idleFrames = 0;
}

void drawMainMenu() {
    Display& display = *g_display;
    display.beginText(1, kTextColour);
    display.textX = kMenuColumn;
    display.textY = kMenuTopRow;
    bool first = true;
    for (const char* line : kMenuLines) {
        if (!first) display.textY += display.lineHeight;
        first = false;
        display.drawTextLeft(line != nullptr ? line : soundSwitchLine(), kMenuField);
    }
    display.endText();
}

// Keys that went down in the same poll are acted on in this order, except
// that a round start is all its poll does, and happens only when neither S
// nor RETURN went down with it: a round followed by another screen would
// count a game never played (S) or run unseen behind the setup (RETURN).
void menuKeys(const KeyState& keys) {
    // A minute without a key or pad input shows the demo.
    if (!anyInputPressed(keys)) {
        if (++s_idleFrames >= kDemoAfterFrames) {
            s_idleFrames = 0;
            startDemo();
        }
        return;
    }
    s_idleFrames = 0;
    if (isPressed(keys, key::escape)) {
        g_running.store(0);
        requestClose();
        return;
    }
    const bool otherScreen = isPressed(keys, key::s) || isPressed(keys, key::returnKey);
    if ((isPressed(keys, key::space) || padStartPressed(keys)) && !otherScreen) {
        startRound();
        return;
    }
    // Before the screens below, so the setup screen shows the switch as it ends up.
    if (isPressed(keys, key::m)) switchSound();
    if (isPressed(keys, key::s)) {
        // The table from the menu shows totals, not the marks of the last round.
        for (Player* player : g_players) {
            player->alive = 0;
            player->escaped = 0;
        }
        showStatistics();
    }
    if (isPressed(keys, key::returnKey)) showSetup();
}
