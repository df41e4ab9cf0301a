#include "app/frame_thread.h"

#include "app/host_frame.h"
#include "app/joined_frame.h"

#include "effects/random.h"
#include "effects/ripples.h"
#include "game/phone_seats.h"
#include "game/play_control.h"
#include "game/round_history.h"
#include "game/round_recorder.h"
#include "input/keyboard.h"
#include "platform/platform.h"
#include "screens/demo.h"
#include "screens/main_menu.h"
#include "screens/player_setup.h"
#include "screens/replay_screen.h"
#include "screens/round_screen.h"
#include "video/display.h"
#include "video/picture.h"

namespace {

// 318 x 238 picture pixels over 798 x 598 screen pixels: the outermost
// column and row on each side of the screen stay uncovered.
constexpr Rect kTitleSource = {1, 1, 319, 239};
constexpr Rect kTitleDest = {1, 1, 799, 599};
// The title covers all of it every frame, so the frame can be drawn straight
// into the screen's memory.
constexpr platform::PaintedRect kTitlePainted = {kTitleDest.left, kTitleDest.top, kTitleDest.right, kTitleDest.bottom};

// One extra refresh of a play frame.
void liveRefresh() {
    platform::waitVerticalBlank();
    g_keyboard->poll();
    g_roundRecorder.noteExtraPoll(g_keyboard->keys.held);
    if (g_hosting) hostAfterExtraPoll();
}

}  // namespace

bool g_hosting = false;
bool g_joinedGame = false;

void titleStep(FrameState& state) {
    if (state.dropCountdown-- == 0) {
        const int32_t y = g_random.draw() % Ripples::kHeight;
        const int32_t x = g_random.draw() % Ripples::kWidth;
        if (g_ripples != nullptr) g_ripples->drop(x, y, 12, 400);
        state.dropCountdown = g_random.draw() % 15;
    }
    if (g_titlePicture != nullptr && g_titlePicture->pixels != nullptr) {
        if (g_ripples != nullptr) {
            g_ripples->stepAndRender();
        }
        Display& display = *g_display;
        display.lendFrame(kTitlePainted);
        stretchPicture(*g_titlePicture, kTitleSource, display.backBuffer, display.pitch, display.width,
                       display.height, kTitleDest);
        display.markDrawn(kTitleDest.top, kTitleDest.bottom);
    }
    drawMainMenu();
}

namespace {

// A paused round (PAUSE or the window's focus gone) says so over the
// picture, not in it: the back buffer is the playing field, and a word drawn
// there would be an obstacle when the cycles go on.
void showPause(FrameState& state) {
    const bool paused = g_keyboard->keyHandler.load() == playKeys && g_playEnabled.load() == 0;
    if (paused == state.pauseShown) return;
    state.pauseShown = paused;
    platform::displaySetOverlay(paused ? "PAUSED" : nullptr);
}

// The phones' joins, names and departures, taken before the poll that
// reads their presses.
void phoneStep() {
    const KeyHandler handler = g_keyboard->keyHandler.load();
    const PhonePhase phase = handler == playKeys ? PhonePhase::playing : PhonePhase::between;
    const bool editing = handler == playerSetupKeys || handler == leftKeyCaptureKeys ||
                         handler == rightKeyCaptureKeys || handler == nameEditKeys;
    servePhones(phase, editing ? g_editSeat : -1);
}

}  // namespace

void runFrame(FrameState& state) {
    platform::waitVerticalBlank();
    stepFrame(state);
    g_display->present();
}

void stepFrame(FrameState& state) {
    phoneStep();
    g_keyboard->poll();
    if (g_replayShown) {
        // The replay keeps its own word over the picture.
        replayStep();
    } else if (g_demoShown) {
        demoStep();
    } else {
        // The one test of the flag this frame: a handler that pauses during
        // the extra polls below does not stop the rest of this play step.
        const bool play = g_playEnabled.load() != 0;
        if (g_hosting) hostAfterPoll(play);
        g_roundRecorder.noteFrame(g_keyboard->keys.held, play);
        if (play) playStep(liveRefresh);
        // Scored or left with ESC: the round is kept as the last round.
        if ((g_roundRecorder.recording || scoredRoundPending()) && g_keyboard->keyHandler.load() != playKeys)
            keepRoundRecording();
        if (g_hosting) hostAfterPlay();
        if (g_screen == 1) titleStep(state);
        showPause(state);
    }
    // Only a round in play holds the whole keyboard: every other screen,
    // PAUSE and a lost focus (which pauses) give it back to the desktop.
    platform::keyboardGrab(g_keyboard->keyHandler.load() == playKeys && g_playEnabled.load() != 0);
    if (g_hosting) hostBeforePresent();
}

int frameThread() {
    FrameState state;
    do {
        if (g_joinedGame) {
            runJoinedFrame(state);
        } else {
            runFrame(state);
        }
    } while (g_running.load() != 0);
    return 0;
}
