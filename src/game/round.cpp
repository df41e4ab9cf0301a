#include "game/round.h"

#include "app/play_control.h"
#include "effects/explosion.h"
#include "game/player.h"
#include "game/roster.h"
#include "game/wrap.h"
#include "input/keyboard.h"
#include "platform/platform.h"
#include "screens/main_menu.h"
#include "video/display.h"

int32_t participants = 0;
int32_t aliveCount = 0;
int32_t humansAlive = 0;
int32_t roundEndCountdown = 0;

namespace {

constexpr int32_t kCountdownStart = 230;
constexpr int32_t kGetReadyMilliseconds = 1000;
constexpr int32_t kMenuFadeBlanks = 5;

void waitAndPresent() {
    platform::waitVerticalBlank();
    g_display->present();
}

// Left-hand seats (0, 2, ...) have their names right-aligned so they end just
// left of the start column; right-hand seats start at it.
void drawNameLabels() {
    Display& display = *g_display;
    display.beginText(1, kTextColour);
    for (int seat = 0; seat < kSeatCount; seat += 2) {
        const Player& player = *g_players[seat];
        if (player.active == 0) continue;
        display.textX = wrapSub(player.x, 130);
        display.textY = wrapSub(player.y, 22);
        display.drawTextRight(player.name, 12);
    }
    for (int seat = 1; seat < kSeatCount; seat += 2) {
        const Player& player = *g_players[seat];
        if (player.active == 0) continue;
        display.textX = player.x;
        display.textY = wrapSub(player.y, 22);
        display.drawTextLeft(player.name, 12);
    }
    display.endText();
}

void countAndResetSeats() {
    participants = 0;
    int32_t humans = 0;
    for (int seat = 0; seat < kSeatCount; ++seat) {
        Player& player = *g_players[seat];
        if (player.active != 0) {
            ++participants;
            if (player.human != 0) ++humans;
        }
        player.alive = player.active;
        player.escaped = 0;
        player.roundScore = 0;
        // An explosion still running from the last round would paint into the new arena.
        delete g_explosions[seat];
        g_explosions[seat] = nullptr;
        if (player.active != 0) player.games = wrapAdd(player.games, 1);
    }
    aliveCount = participants;
    humansAlive = humans;
}

}  // namespace

void drawArenaOutline(uint8_t colour) {
    int32_t head[2] = {30, 30};
    g_display->drawTrail(head, 1, colour, 740);
    g_display->drawTrail(head, 2, colour, 540);
    g_display->drawTrail(head, 3, colour, 740);
    g_display->drawTrail(head, 0, colour, 540);
}

void startRound() {
    pausePlay();
    if (g_screen != 0) {
        // Stops the title animation; the last menu frame stays on screen meanwhile.
        g_screen = 0;
        for (int i = 0; i < kMenuFadeBlanks; ++i) platform::waitVerticalBlank();
    }
    g_display->clear();
    countAndResetSeats();
    setStartPositions();
    roundEndCountdown = kCountdownStart;

    g_display->clear();
    drawNameLabels();
    drawArenaOutline(kWallColour);
    waitAndPresent();

    // Only a regained window focus (resumePlay) cuts the wait short.
    platform::eventReset(g_pacingEvent);
    platform::eventWait(g_pacingEvent, kGetReadyMilliseconds);

    // The names are obstacles; they go before anyone moves.
    g_display->clear();
    drawArenaOutline(kWallColour);
    waitAndPresent();

    g_keyboard->install(playKeys);
    resumePlay();
}

void playKeys(const KeyState& keys) {
    for (int seat = 0; seat < kSeatCount; ++seat) {
        Player& player = *g_players[seat];
        if (isPressed(keys, player.leftKey)) player.turnLeft();
        if (isPressed(keys, player.rightKey)) player.turnRight();
    }
    if (isPressed(keys, key::escape)) {
        // An abandoned round does not count as played.
        for (int seat = 0; seat < kSeatCount; ++seat) {
            Player& player = *g_players[seat];
            if (player.active != 0) player.games = wrapSub(player.games, 1);
        }
        showMainMenu();
        // A PAUSE in the same poll must not start the cycles again on the menu,
        // where the round-end tests would score the abandoned round.
        return;
    }
    if (isPressed(keys, key::pause)) {
        if (g_playEnabled.load() != 0) {
            pausePlay();
        } else {
            resumePlay();
        }
    }
}

void scoreRound() {
    for (int seat = 0; seat < kSeatCount; ++seat) {
        Player& player = *g_players[seat];
        if (player.active == 0) continue;
        if (player.alive != 0) {
            player.roundScore = wrapAdd(player.roundScore, wrapAdd(participants, 5));
            player.victories = wrapAdd(player.victories, 1);
        }
        if (player.escaped != 0) {
            player.roundScore = wrapAdd(player.roundScore, wrapAdd(participants, 20));
            player.escapes = wrapAdd(player.escapes, 1);
        }
        player.totalScore = wrapAdd(player.totalScore, player.roundScore);
    }
}
