// The keyboard grab of the SDL platform: asked for by the game while a round
// is played, held only while the window is full screen and has the focus.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "app/start_up.h"
#include "game/play_control.h"
#include "game/player.h"
#include "input/keyboard.h"
#include "screens/main_menu.h"
#include "screens/round_screen.h"
#include "screens/window_events.h"
#include "sdl_test_window.h"
#include "support/headless_game.h"
#include "support/temp_dir.h"

namespace {

bool grabbed() { return (SDL_GetWindowFlags(sdl::window()) & SDL_WINDOW_KEYBOARD_GRABBED) != 0; }

// The main thread's loop, as the game runs it, until done() holds or five
// seconds pass (a busy machine is slow, never wrong).
bool pumpUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        const platform::WindowEvent event = platform::windowNextEvent();
        if (event != platform::WindowEvent::closeRequested) handleWindowEvent(event);
        if (done()) return true;
    }
    return done();
}

// The grab reaches want and stays there for a fifth of a second.
bool settlesTo(bool want) {
    if (!pumpUntil([want] { return grabbed() == want; })) return false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    while (std::chrono::steady_clock::now() < until) {
        const platform::WindowEvent event = platform::windowNextEvent();
        if (event != platform::WindowEvent::closeRequested) handleWindowEvent(event);
        if (grabbed() != want) return false;
    }
    return true;
}

void pushFocus(bool gained) {
    SDL_Event event = {};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(sdl::window());
    event.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

// A tap: the keyboard source keeps a key that went down since its last read.
void tap(SDL_Scancode scancode) {
    for (const bool down : {true, false}) {
        SDL_Event event = {};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = SDL_GetWindowID(sdl::window());
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = scancode;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
}

class SdlKeyboardGrabTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        useTestDrivers();
        ASSERT_TRUE(platform::windowCreate(platform::WindowOptions{GetParam()}));
    }
    void TearDown() override {
        if (sdl::window() != nullptr) platform::windowDestroy();
    }
    bool windowed() const { return GetParam(); }
};

}  // namespace

// Asked for and let go by the platform call alone: held only with the focus,
// and never in a window.
TEST_P(SdlKeyboardGrabTest, HeldOnlyWhileAskedFullScreenAndFocused) {
    pushFocus(true);
    EXPECT_TRUE(settlesTo(false)) << "not asked for";
    platform::keyboardGrab(true);
    EXPECT_TRUE(settlesTo(!windowed()));

    pushFocus(false);
    EXPECT_TRUE(settlesTo(false)) << "focus loss";
    pushFocus(true);
    EXPECT_TRUE(settlesTo(!windowed())) << "the focus's return grabs again while it is asked for";

    platform::keyboardGrab(false);
    EXPECT_TRUE(settlesTo(false));
    pushFocus(false);
    pushFocus(true);
    EXPECT_TRUE(settlesTo(false)) << "a focus return grabs nothing that is not asked for";
}

// The whole game: grabbed while a round is played full screen, let go on
// PAUSE, on a focus loss and on the main menu; never in a window.
TEST_P(SdlKeyboardGrabTest, GrabbedOnlyWhileARoundIsPlayed) {
    // The game keeps its last round where it runs: in a folder of its own.
    TempDir folder;
    ASSERT_TRUE(folder.ok());
    ASSERT_TRUE(startUp());
    pushFocus(true);
    const auto playing = [] { return g_keyboard->keyHandler.load() == playKeys && g_playEnabled.load() != 0; };
    const auto paused = [] { return g_keyboard->keyHandler.load() == playKeys && g_playEnabled.load() == 0; };
    const auto onMenu = [] { return g_keyboard->keyHandler.load() == menuKeys; };
    const bool expected = !windowed();
    // Computer seats could end the round before the test looks.
    for (Player* player : g_players) player->human = 1;

    EXPECT_TRUE(settlesTo(false)) << "no grab on the main menu";
    tap(SDL_SCANCODE_SPACE);
    ASSERT_TRUE(pumpUntil(playing));
    EXPECT_TRUE(settlesTo(expected)) << "a round in play";

    tap(SDL_SCANCODE_PAUSE);
    ASSERT_TRUE(pumpUntil(paused));
    EXPECT_TRUE(settlesTo(false)) << "PAUSE";
    tap(SDL_SCANCODE_PAUSE);
    ASSERT_TRUE(pumpUntil(playing));
    EXPECT_TRUE(settlesTo(expected)) << "played on after PAUSE";

    pushFocus(false);
    EXPECT_TRUE(pumpUntil(paused));
    EXPECT_TRUE(settlesTo(false)) << "focus loss";
    pushFocus(true);
    ASSERT_TRUE(pumpUntil(playing));
    EXPECT_TRUE(settlesTo(expected)) << "focus back";

    tap(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(pumpUntil(onMenu));
    EXPECT_TRUE(settlesTo(false)) << "back on the main menu";

    shutDown();
    // What the game keeps until the process ends goes here, and the flags
    // are as before the start.
    releaseGameObjects();
}

INSTANTIATE_TEST_SUITE_P(Modes, SdlKeyboardGrabTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& mode) {
                             return mode.param ? "Window" : "FullScreen";
                         });
