#include "screens/replay_screen.h"

#include <memory>
#include <new>

#include "game/close_request.h"
#include "game/game_snapshot.h"
#include "game/play_control.h"
#include "input/keyboard.h"
#include "platform/file_places.h"
#include "platform/platform.h"
#include "screens/replay_run.h"
#include "screens/statistics.h"
#include "screens/window_events.h"

bool g_replayShown = false;

namespace {

// How long the end of a replay keeps REPLAY over it; then the watching ends:
// the game ends for a replay from the command line, the real statistics of
// this evening come back for one watched with R.
constexpr int kEndHoldFrames = 120;

std::unique_ptr<ReplayRun> s_run;
GameSnapshot s_snapshot;
bool s_paused = false;
bool s_closeAtEnd = false;
int s_endFrames = 0;
// The replayed round's end makes its statistics quiet; the real ones are as
// they were.
int32_t s_quietPolls = 0;

// Paused by the watcher, by the window's focus gone, or in the recorded
// round itself (its PAUSE, its focus loss): the replay says so as a round does.
bool pausedNow() {
    const bool recordedPause = !s_run->ended && s_run->frames > 0 && !s_run->playedLast;
    return s_paused || windowFocusAway() || recordedPause;
}

void showOverlay() {
    platform::displaySetOverlay(pausedNow() ? "REPLAY - PAUSED" : "REPLAY");
}

}  // namespace

bool watchReplay(const char* fileName, bool closeAtEnd) {
    std::unique_ptr<ReplayRun> run(new (std::nothrow) ReplayRun);
    if (run == nullptr || run->load(fileName) != nullptr) return false;
    s_snapshot.take();
    s_quietPolls = g_roundEndQuietPolls;
    s_run = std::move(run);
    s_run->paced = true;
    s_run->start();
    s_paused = false;
    s_closeAtEnd = closeAtEnd;
    s_endFrames = 0;
    g_replayShown = true;
    // The live keyboard steers the watching; the round's handler only ever
    // holds the slot while a recorded frame is played.
    g_keyboard->install(replayKeys);
    showOverlay();
    return true;
}

void watchLastRound() {
    watchReplay(gameFilePath(kLastRoundFile, FileUse::read).text, false);
}

void replayKeys(const KeyState& keys) {
    if (isPressed(keys, key::escape) || isPressed(keys, key::space)) {
        stopWatching();
        return;
    }
    if (isPressed(keys, key::pause)) s_paused = !s_paused;
}

void replayStep() {
    if (!s_paused && !windowFocusAway() && !s_run->ended) {
        g_keyboard->install(s_run->roundHandler);
        s_run->playFrame();
        s_run->roundHandler = g_keyboard->keyHandler.load();
        g_keyboard->install(replayKeys);
    }
    // The replayed round's own screens must not animate behind the replay.
    g_screen = 0;
    if (s_run->ended && s_endFrames < kEndHoldFrames) ++s_endFrames;
    if (s_endFrames < kEndHoldFrames) {
        showOverlay();
    } else {
        // Nothing is left to watch; the replayed round's statistics must not
        // pass for this evening's.
        stopWatching();
    }
}

void stopWatching() {
    if (!g_replayShown) return;
    g_replayShown = false;
    s_snapshot.restore();
    g_roundEndQuietPolls = s_quietPolls;
    s_run.reset();
    platform::displaySetOverlay(nullptr);
    if (s_closeAtEnd) {
        g_running.store(0);
        requestClose();
    }
}
