// A game on the headless platform for tests, benchmarks and fuzz seeds: its
// start (devices, pacing event, roster) and its release, so the next test,
// benchmark or fuzz input starts anew.
#pragma once

#include "app/start_up.h"
#include "effects/explosion.h"
#include "effects/ripples.h"
#include "game/play_control.h"
#include "game/player.h"
#include "game/round.h"
#include "game/roster.h"
#include "input/keyboard.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "video/display.h"
#include "video/picture.h"

// The devices on a fresh headless platform, the pacing event and the roster.
inline void startHeadlessGame() {
    headless::reset();
    g_keyboard = new Keyboard;
    g_keyboard->setUp();
    g_display = new Display;
    g_display->setUp(800, 600, 1);
    g_pacingEvent = platform::eventCreate();
    createRoster();
}

// What the game allocated besides the devices, and the shared flags.

inline void releaseGameObjects() {
    delete g_ripples;
    g_ripples = nullptr;
    delete g_titlePicture;
    g_titlePicture = nullptr;
    delete g_titleCopy;
    g_titleCopy = nullptr;
    for (Explosion*& explosion : g_explosions) {
        delete explosion;
        explosion = nullptr;
    }
    for (Player*& player : g_players) {
        delete player;
        player = nullptr;
    }
    platform::eventDestroy(g_pacingEvent);
    g_pacingEvent = nullptr;
    g_running.store(1);
    g_playEnabled.store(0);
    g_screen = 0;
    g_waitStates = 0;
}

// Everything: a running frame thread is stopped first, then the devices and
// the game's objects go and the headless platform starts afresh.
inline void stopHeadlessGame() {
    if (g_frameThread.joinable()) {
        g_running.store(0);
        g_frameThread.join();
    }
    delete g_display;
    g_display = nullptr;
    delete g_keyboard;
    g_keyboard = nullptr;
    releaseGameObjects();
    headless::reset();
}
