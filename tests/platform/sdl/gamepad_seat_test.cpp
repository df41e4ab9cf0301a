// A seat steered by a pad, through the real SDL keyboard and pad sources:
// its button is captured in the seat dialog, turns its cycle, survives the
// pad being unplugged and plugged in again, and comes back from a save game.
#include "game/player.h"
#include "game/roster.h"
#include "game/round.h"
#include "screens/round_screen.h"
#include "game/save_game.h"
#include "input/keyboard.h"
#include "screens/player_setup.h"
#include "support/headless_game.h"
#include "support/temp_dir.h"
#include "video/display.h"
#include "virtual_pads.h"

namespace {

class SdlPadSeatTest : public VirtualPadTest {
protected:
    void SetUp() override {
        VirtualPadTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(folder.ok());
        g_keyboard = new Keyboard;
        g_keyboard->setUp();
        ASSERT_EQ(g_keyboard->lastResult, platform::kOk);
        g_display = new Display;
        g_display->setUp(800, 600, 1);
        ASSERT_EQ(g_display->ready, 1);
        createRoster();
    }
    void TearDown() override {
        releaseGameObjects();
        delete g_display;
        g_display = nullptr;
        delete g_keyboard;
        g_keyboard = nullptr;
        VirtualPadTest::TearDown();
    }

    static Player& seat(int n) { return *g_players[n]; }

    TempDir folder;
};

TEST_F(SdlPadSeatTest, ACapturedPadButtonSteersItsSeatOverUnplugAndASaveGame) {
    const int kPad1A = padCode(1, platform::padInput::a);
    SDL_Joystick* pad = handleOf(plugIn());

    g_editSeat = 2;
    startLeftKeyCapture();
    press(pad, SDL_CONTROLLER_BUTTON_A, true);
    g_keyboard->poll();
    EXPECT_EQ(seat(2).leftKey, kPad1A);
    EXPECT_EQ(g_keyboard->keyHandler.load(), playerSetupKeys);
    press(pad, SDL_CONTROLLER_BUTTON_A, false);
    g_keyboard->poll();

    saveGame(4);
    seat(2).leftKey = 0x2F;
    loadGame(4);
    EXPECT_EQ(seat(2).leftKey, kPad1A) << "the pad code comes back from the save game";

    g_keyboard->install(playKeys);
    seat(2).direction = 0;
    press(pad, SDL_CONTROLLER_BUTTON_A, true);
    g_keyboard->poll();
    EXPECT_EQ(seat(2).direction, 3) << "the pad button turns its seat left";
    press(pad, SDL_CONTROLLER_BUTTON_A, false);
    g_keyboard->poll();

    // Gone in the middle of a round: nothing turns, nothing else moves.
    unplug(pad);
    g_keyboard->poll();
    EXPECT_EQ(seat(2).direction, 3);
    SDL_Joystick* back = handleOf(plugIn());
    press(back, SDL_CONTROLLER_BUTTON_A, true);
    g_keyboard->poll();
    EXPECT_EQ(seat(2).direction, 2) << "back as pad 1, the same button turns the seat again";
}

}  // namespace
