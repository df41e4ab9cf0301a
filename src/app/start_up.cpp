#include "app/start_up.h"

#include <cstdio>
#include <ctime>
#include <iterator>
#include <new>

#include "app/data_files.h"
#include "app/frame_thread.h"
#include "effects/random.h"
#include "effects/ripples.h"
#include "game/close_request.h"
#include "game/play_control.h"
#include "game/roster.h"
#include "game/round_history.h"
#include "input/keyboard.h"
#include "platform/file_places.h"
#include "platform/platform.h"
#include "screens/main_menu.h"
#include "screens/player_setup.h"
#include "screens/replay_screen.h"
#include "video/display.h"
#include "video/picture.h"

char g_failureText[64] = {};
int32_t g_failureCode = 0;
std::thread g_frameThread;

namespace {

constexpr int32_t kModeWidth = 800;
constexpr int32_t kModeHeight = 600;

bool fail(const char* text, int32_t code) {
    std::snprintf(g_failureText, sizeof g_failureText, "%s", text);
    g_failureCode = code;
    requestClose();
    return false;
}

}  // namespace

void prepareStartUp() { Display::prepareTextFace(kModeHeight); }

bool startUp(const char* replayFile, void (*beforeFrames)()) {
    platform::setHighPriority(true);

    g_keyboard = new (std::nothrow) Keyboard;
    if (g_keyboard == nullptr) return fail("Out of memory for the keyboard", platform::kFailed);
    g_keyboard->setUp();
    if (g_keyboard->lastResult != platform::kOk) return fail(g_keyboard->statusText, g_keyboard->lastResult);

    g_display = new (std::nothrow) Display;
    if (g_display == nullptr) return fail("Out of memory for the display", platform::kFailed);
    g_display->setUp(kModeWidth, kModeHeight, 1);
    if (g_display->ready == 0) {
        // A failure that leaves no code behind must still not read as success.
        const int32_t code = g_display->lastResult != platform::kOk ? g_display->lastResult : platform::kFailed;
        return fail(g_display->lastError, code);
    }
    // The device opens on a thread of its own while the rest is set up.
    static_assert(std::size(kRoundSoundFiles) == platform::kSoundCueCount);
    const char* soundFiles[platform::kSoundCueCount];
    FilePath soundPaths[platform::kSoundCueCount];
    for (int32_t cue = 0; cue < platform::kSoundCueCount; ++cue) {
        soundPaths[cue] = dataFilePath(kRoundSoundFiles[cue]);
        soundFiles[cue] = soundPaths[cue].text;
    }
    platform::soundCuesOpen(soundFiles);

    // The title picture's colours are the palette for the whole run.
    const FilePath title = dataFilePath(kTitlePictureFile);
    g_display->attachPalette(title.text);

    g_keyboard->install(menuKeys);
    platform::cursorShow(false);

    // Missing pictures or memory for them do not stop the game; the menu then
    // stands on a blank screen.
    g_titleCopy = new (std::nothrow) Picture(title.text, *g_display->palette);
    g_titlePicture = new (std::nothrow) Picture(title.text, *g_display->palette);
    if (g_titlePicture != nullptr && g_titleCopy != nullptr)
        g_ripples = new (std::nothrow) Ripples(*g_titlePicture, *g_titleCopy);

    // Undoes any focus message that arrived before the game existed.
    g_playEnabled.store(0);
    g_pacingEvent = platform::eventCreate();
    createRoster();
    resetKeyReservations();
    showMainMenu();
    g_speed = 2;
    g_random.seed(static_cast<uint32_t>(std::time(nullptr)));
    noteGameStarted();
    // Checked before the window opened; a file that went bad since simply
    // leaves the menu.
    if (replayFile != nullptr) watchReplay(replayFile, true);

    if (beforeFrames != nullptr) beforeFrames();
    // Last: everything the frame thread touches exists by now.
    g_frameThread = std::thread(frameThread);
    return true;
}
