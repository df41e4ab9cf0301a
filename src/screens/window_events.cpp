#include "screens/window_events.h"

#include <atomic>
#include <mutex>

#include "game/play_control.h"
#include "input/keyboard.h"
#include "screens/round_screen.h"

namespace {

// The main thread's focus handling and the frame thread's round start decide
// together whether the cycles may move, so they take turns.
std::mutex s_focusMutex;
// Set when a focus loss stopped a moving round, or came while a round was
// being started, so that the focus return neither undoes the player's own
// PAUSE nor starts the last round's leftovers moving behind a menu or the
// statistics.
bool s_focusPausedRound = false;
bool s_roundStarting = false;
// A watched replay reads it every frame.
std::atomic<bool> s_focusAway{false};

bool roundShown() { return g_keyboard != nullptr && g_keyboard->keyHandler.load() == playKeys; }

}  // namespace

void handleWindowEvent(platform::WindowEvent event) {
    switch (event) {
    case platform::WindowEvent::focusLost: {
        std::lock_guard lock(s_focusMutex);
        s_focusAway.store(true);
        const bool stoppedRound = pausePlay();
        if (stoppedRound || s_roundStarting) s_focusPausedRound = true;
        platform::setHighPriority(false);
        break;
    }
    case platform::WindowEvent::focusGained: {
        std::lock_guard lock(s_focusMutex);
        s_focusAway.store(false);
        if (s_focusPausedRound) {
            s_focusPausedRound = false;
            if (roundShown()) resumePlay();
        }
        platform::setHighPriority(true);
        break;
    }
    case platform::WindowEvent::none:
    case platform::WindowEvent::closeRequested:
        break;
    }
}

bool windowFocusAway() { return s_focusAway.load(); }

void roundStartBegins() {
    std::lock_guard lock(s_focusMutex);
    s_roundStarting = true;
}

void roundStartEnds() {
    std::lock_guard lock(s_focusMutex);
    s_roundStarting = false;
    // Nobody could steer while the window is away: the round waits, paused,
    // for the focus to come back.
    if (!s_focusPausedRound) resumePlay();
}
