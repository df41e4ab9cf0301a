#include "app/frame_thread.h"

#include <new>

#include "app/play_control.h"
#include "effects/explosion.h"
#include "effects/ripples.h"
#include "game/player.h"
#include "game/random.h"
#include "game/round.h"
#include "game/wrap.h"
#include "input/keyboard.h"
#include "platform/platform.h"
#include "screens/main_menu.h"
#include "screens/statistics.h"
#include "video/display.h"
#include "video/picture.h"

namespace {

// 318 x 238 picture pixels over 798 x 598 screen pixels: the outermost
// column and row on each side of the screen stay uncovered.
constexpr Rect kTitleSource = {1, 1, 319, 239};
constexpr Rect kTitleDest = {1, 1, 799, 599};

void goOut(int seat, Player& player) {
    // The k-th cycle out gets k - 1: aliveCount still counts this one.
    player.roundScore = wrapAdd(player.roundScore, participants - aliveCount);
    if (isInField(player.x, player.y) == 0) player.escaped = 1;
    player.alive = 0;
    player.mutate();
    --aliveCount;
    if (player.human != 0) --humansAlive;
    if (player.escaped == 0) {
        // The one allocation of the running game; without memory the crash
        // simply has no explosion.
        delete g_explosions[seat];
        g_explosions[seat] = new (std::nothrow)
            Explosion(g_display->backBuffer, g_display->pitch, player.x, player.y, player.color);
    }
}

void moveSeat(int seat) {
    if (Explosion* explosion = g_explosions[seat]; explosion != nullptr && explosion->update() != 0) {
        delete explosion;
        g_explosions[seat] = nullptr;
    }
    Player& player = *g_players[seat];
    if (player.alive == 0) return;
    if (player.human == 0) player.think();
    int32_t head[2] = {player.x, player.y};
    const int32_t hit = g_display->drawTrail(head, player.direction, player.color, g_speed);
    player.x = head[0];
    player.y = head[1];
    if (hit != 0) goOut(seat, player);
}

void endRound() {
    scoreRound();
    showStatistics();
}

void playStep() {
    // Every poll still reaches the key handler, so a turn pressed during any
    // of these blanks counts before the next move.
    for (int32_t i = 0; i < g_waitStates; ++i) {
        platform::waitVerticalBlank();
        g_keyboard->poll();
    }
    for (int seat = 0; seat < kSeatCount; ++seat) moveSeat(seat);

    // ESC in one of the extra polls has left the round: the rest of its step
    // ran, but an abandoned round is never scored.
    if (g_keyboard->keyHandler.load() != playKeys) return;
    if (aliveCount == 1) {
        const int32_t before = roundEndCountdown--;
        if (before < 0) endRound();
    }
    if (humansAlive == 0) endRound();
}

void titleStep(FrameState& state) {
    if (state.dropCountdown-- == 0) {
        const int32_t y = g_random.draw() % Ripples::kHeight;
        const int32_t x = g_random.draw() % Ripples::kWidth;
        if (g_ripples != nullptr) g_ripples->drop(x, y, 12, 400);
        state.dropCountdown = g_random.draw() % 15;
    }
    if (g_titlePicture != nullptr && g_titlePicture->pixels != nullptr) {
        if (g_ripples != nullptr) {
            g_ripples->step();
            g_ripples->render();
        }
        Display& display = *g_display;
        stretchPicture(*g_titlePicture, kTitleSource, display.backBuffer, display.pitch, display.width,
                       display.height, kTitleDest);
    }
    drawMainMenu();
}

}  // namespace

void runFrame(FrameState& state) {
    platform::waitVerticalBlank();
    g_keyboard->poll();
    // The one test of the flag this frame: a handler that pauses during the
    // extra polls below does not stop the rest of this play step.
    if (g_playEnabled.load() != 0) playStep();
    if (g_screen == 1) titleStep(state);
    g_display->present();
}

int frameThread() {
    FrameState state;
    do {
        runFrame(state);
    } while (g_running.load() != 0);
    return 0;
}
