// Frees what a game on the headless platform allocated and puts the shared
// flags back, so the next test, benchmark or fuzz input starts anew. The
// devices are left alone: their owners release them in their own order.
#pragma once

#include "app/play_control.h"
#include "effects/explosion.h"
#include "effects/ripples.h"
#include "game/player.h"
#include "platform/platform.h"
#include "video/picture.h"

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
