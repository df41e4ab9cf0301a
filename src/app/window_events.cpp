#include "app/window_events.h"

#include "app/play_control.h"
#include "app/start_up.h"
#include "input/keyboard.h"
#include "screens/round_screen.h"

namespace {

// Main thread only. Set when a focus loss itself stopped a moving round, so
// that the focus return neither undoes the player's own PAUSE nor starts the
// last round's leftovers moving behind a menu or the statistics.
bool s_focusPausedRound = false;

bool roundShown() { return g_keyboard != nullptr && g_keyboard->keyHandler.load() == playKeys; }

}  // namespace

void handleWindowEvent(platform::WindowEvent event) {
    switch (event) {
    case platform::WindowEvent::focusLost:
        if (pausePlay()) s_focusPausedRound = true;
        platform::setHighPriority(false);
        break;
    case platform::WindowEvent::focusGained:
        if (s_focusPausedRound) {
            s_focusPausedRound = false;
            if (roundShown()) resumePlay();
        }
        platform::setHighPriority(true);
        break;
    case platform::WindowEvent::none:
    case platform::WindowEvent::closeRequested:
        break;
    }
}

void runMessageLoop() {
    for (;;) {
        const platform::WindowEvent event = platform::windowNextEvent();
        if (event == platform::WindowEvent::closeRequested) {
            shutDown();
            return;
        }
        handleWindowEvent(event);
    }
}
