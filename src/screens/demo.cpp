#include "screens/demo.h"

#include "game/computer_level.h"
#include "game/game_snapshot.h"
#include "game/level_match.h"
#include "game/play_control.h"
#include "game/player.h"
#include "game/round.h"
#include "input/keyboard.h"
#include "platform/platform.h"
#include "video/arena.h"

bool g_demoShown = false;

namespace {

GameSnapshot s_snapshot;

// A fresh demo round: the first seats, all steered by the computer at HARD,
// in their own names and colours.
void startDemoRound() {
    for (int seat = 0; seat < kSeatCount; ++seat) {
        Player& player = *g_players[seat];
        player.active = seat < kDemoSeats ? 1 : 0;
        player.human = 0;
        player.level = static_cast<uint8_t>(ComputerLevel::hard);
    }
    setUpRoundSeats();
    drawEmptyArena();
}

}  // namespace

bool anyInputPressed(const KeyState& keys) {
    for (const uint8_t pressed : keys.pressed)
        if ((pressed & 0x80) != 0) return true;
    return false;
}

void startDemo() {
    // Everything the demo's rounds change goes aside and comes back as it was.
    s_snapshot.take();
    g_playEnabled.store(0);
    g_screen = 0;
    g_waitStates = 0;
    startDemoRound();
    g_demoShown = true;
    g_keyboard->install(demoKeys);
    // Whoever walks up to the screen learns how to get the menu back.
    platform::displaySetOverlay("DEMO - PRESS ANY KEY");
}

void demoKeys(const KeyState& keys) {
    if (anyInputPressed(keys)) stopDemo();
}

void demoStep() {
    moveSeats();
    // A round without humans would end at once; the demo's runs to its last
    // cycle, and the next one begins.
    if (computerRoundOver()) startDemoRound();
}

void stopDemo() {
    if (!g_demoShown) return;
    g_demoShown = false;
    platform::displaySetOverlay(nullptr);
    // The menu, its handler and its key count come back with the rest.
    s_snapshot.restore();
}
