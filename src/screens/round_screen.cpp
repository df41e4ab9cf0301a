#include "screens/round_screen.h"

#include "effects/wrap.h"
#include "game/match.h"
#include "game/phone_seats.h"
#include "game/play_control.h"
#include "game/player.h"
#include "game/round.h"
#include "game/round_history.h"
#include "game/round_recorder.h"
#include "game/round_sounds.h"
#include "input/keyboard.h"
#include "platform/platform.h"
#include "screens/main_menu.h"
#include "screens/statistics.h"
#include "screens/window_events.h"
#include "screens/winner_screen.h"
#include "video/arena.h"
#include "video/display.h"

namespace {

constexpr int32_t kGetReadyMilliseconds = 1000;
constexpr int32_t kMenuFadeBlanks = 5;

// A round started from the menu, as against one played again from its
// replay: only a live round counts for the match and the history.
bool s_liveRound = false;

void waitAndPresent() {
    platform::waitVerticalBlank();
    g_display->present();
}

// Left-hand seats (0, 2, ...) have their names right-aligned so they end just
// left of the start column; right-hand seats start at it. Each name is in
// its seat's trail colour, so everyone finds their own cycle.
void drawNameLabel(const Player& player, bool rightAligned) {
    Display& display = *g_display;
    display.beginText(1, paletteEntryColour(player.shownColor()));
    display.textY = wrapSub(player.y, 22);
    if (rightAligned) {
        display.textX = wrapSub(player.x, 130);
        display.drawTextRight(player.name, 12);
    } else {
        display.textX = player.x;
        display.drawTextLeft(player.name, 12);
    }
    display.endText();
}

void drawNameLabels() {
    for (int seat = 0; seat < kSeatCount; seat += 2)
        if (g_players[seat]->active != 0) drawNameLabel(*g_players[seat], true);
    for (int seat = 1; seat < kSeatCount; seat += 2)
        if (g_players[seat]->active != 0) drawNameLabel(*g_players[seat], false);
}

// PAUSE on the host or on any machine that joined it pauses the round for
// everyone; two in one poll count once.
bool pausePressed(const KeyState& keys) {
    if (isPressed(keys, key::pause)) return true;
    for (int32_t machine = 2; machine <= kLastMachine; ++machine)
        if (isPressed(keys, machineCode(machine, key::pause))) return true;
    return false;
}

}  // namespace

void startRound() {
    pausePlay();
    roundStartBegins();
    if (g_screen != 0) {
        // Stops the title animation; the last menu frame stays on screen meanwhile.
        g_screen = 0;
        for (int i = 0; i < kMenuFadeBlanks; ++i) platform::waitVerticalBlank();
    }
    g_display->clear();
    // The recording keeps the seats as they were before the round set them up.
    g_roundRecorder.begin(g_keyboard->keys.held);
    setUpRoundSeats();

    g_display->clear();
    drawNameLabels();
    drawArenaOutline(kWallColour);
    waitAndPresent();
    soundGetReady();
    servePhones(PhonePhase::getReady);

    // Only a regained window focus (resumePlay) cuts the wait short.
    platform::eventReset(g_pacingEvent);
    platform::eventWait(g_pacingEvent, kGetReadyMilliseconds);

    // The names are obstacles; they go before anyone moves.
    drawEmptyArena();
    waitAndPresent();

    g_keyboard->install(playKeys);
    s_liveRound = true;
    forgetScoredRound();
    roundStartEnds();
}

void playKeys(const KeyState& keys) {
    turnSeats(keys);
    if (isPressed(keys, key::escape)) {
        abandonRound();
        s_liveRound = false;
        showMainMenu();
        // A PAUSE in the same poll must not start the cycles again on the menu,
        // where the round-end tests would score the abandoned round.
        return;
    }
    if (pausePressed(keys)) {
        if (g_playEnabled.load() != 0) {
            pausePlay();
        } else {
            resumePlay();
        }
    }
}

void playStep(Refresh extraRefresh) {
    // Every poll still reaches the key handler, so a turn pressed during any
    // of these blanks counts before the next move.
    for (int32_t i = 0; i < g_waitStates; ++i) extraRefresh();
    moveSeats();

    // ESC in one of the extra polls has left the round: the rest of its step
    // ran, but an abandoned round is never scored.
    if (g_keyboard->keyHandler.load() != playKeys) return;
    if (countdownRunsOut()) endRound();
    if (humansAlive == 0) endRound();
}

void endRound() {
    // The statistics are about to cover the field the round ended on.
    takeEndField();
    scoreRound();
    soundRoundEnd();
    if (!s_liveRound) {
        showStatistics();
        return;
    }
    s_liveRound = false;
    countMatchRound();
    const int winner = matchWinner();
    noteScoredRound(winner);
    if (winner >= 0) {
        soundMatchWon();
        showWinner(winner);
        g_roundEndQuietPolls = kRoundEndQuietPolls;
    } else {
        showRoundStatistics();
    }
}
