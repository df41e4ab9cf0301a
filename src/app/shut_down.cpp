#include "app/data_files.h"
#include "app/start_up.h"
#include "game/phone_switch.h"
#include "game/play_control.h"
#include "input/keyboard.h"
#include "platform/file_places.h"
#include "platform/platform.h"
#include "video/display.h"

namespace {

// A replaced closing sound may be minutes long; the game does not wait for
// more than this.
constexpr int32_t kClosingSoundLimitMilliseconds = 3000;

// Asked while the closing sound plays: a second close request (the window's
// close button again, another signal) means the player wants out now. Other
// window events no longer matter.
bool closeRequestedAgain() {
    for (;;) {
        const platform::WindowEvent event = platform::windowPollEvent();
        if (event == platform::WindowEvent::none) return false;
        if (event == platform::WindowEvent::closeRequested) return true;
    }
}

}  // namespace

void shutDown() {
    platform::soundStop();
    g_running.store(0);
    // The player asked to go: the window goes now, not after the sound.
    platform::windowHide();
    // The round sounds end with the game; only the closing sound plays on.
    platform::soundCuesClose();
    // The frame thread ends its frame while the sound plays; the devices go
    // only after both.
    platform::soundPlaySync(dataFilePath(kClosingSoundFile).text, kClosingSoundLimitMilliseconds,
                            closeRequestedAgain);
    if (g_frameThread.joinable()) g_frameThread.join();
    // The last round's files are still on their way to the disk.
    platform::backgroundFinish();
    phonesOff();
    delete g_display;
    g_display = nullptr;
    delete g_keyboard;
    g_keyboard = nullptr;
    platform::windowDestroy();
    platform::cursorShow(true);
}
