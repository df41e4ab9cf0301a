/*
 * Copies seat records, round counters, settings and the whole back buffer aside, then writes them
 * back. The explosions are moved instead of copied: take leaves the global slots null and restore
 * hands the pointers back, so each restore needs a take before it.
 */
#include "game/game_snapshot.h"

#include <cstring>

#include "effects/random.h"
#include "game/play_control.h"
#include "game/round.h"
#include "input/keyboard.h"
#include "video/display.h"

void GameSnapshot::take() {
    for (int seat = 0; seat < kSeatCount; ++seat) {
        writeRecordImage(*g_players[seat], seats[seat]);
        explosions[seat] = g_explosions[seat];
        g_explosions[seat] = nullptr;
    }
    counters[0] = participants;
    counters[1] = aliveCount;
    counters[2] = humansAlive;
    counters[3] = roundEndCountdown;
    randomState = g_random.state;
    explosionSeed = g_explosionSeed;
    speed = g_speed;
    waitStates = g_waitStates;
    screen = g_screen;
    playEnabled = g_playEnabled.load();
    handler = g_keyboard->keyHandler.load();
    // Counts the row padding too, so the buffer goes out and back as one block.
    const size_t size = static_cast<size_t>(g_display->height) * static_cast<size_t>(g_display->pitch);
    field.assign(g_display->backBuffer, g_display->backBuffer + size);
}

void GameSnapshot::restore() {
    for (int seat = 0; seat < kSeatCount; ++seat) {
        readRecordImage(*g_players[seat], seats[seat], kRecordImageSize);
        // Deleting null does nothing, so a slot still empty needs no test.
        delete g_explosions[seat];
        g_explosions[seat] = explosions[seat];
        // A pointer kept here would let a second restore delete the explosion and then install it
        // again.
        explosions[seat] = nullptr;
    }
    participants = counters[0];
    aliveCount = counters[1];
    humansAlive = counters[2];
    roundEndCountdown = counters[3];
    g_random.state = randomState;
    g_explosionSeed = explosionSeed;
    g_speed = speed;
    g_waitStates = waitStates;
    g_screen = screen;
    g_playEnabled.store(playEnabled);
    g_keyboard->install(handler);
    std::memcpy(g_display->backBuffer, field.data(), field.size());
    g_display->markAllDrawn();
}
