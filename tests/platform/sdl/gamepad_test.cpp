#include <stdlib.h>

#include <array>

#include "sdl_test_window.h"

namespace {

using platform::kPadCodeBase;
using platform::kPadInputs;

// Virtual pads of SDL's own, plugged in and out by the test. SDL delivers
// their events like a real pad's, through the window's event loop.
class SdlGamepadTest : public SdlWindowTest {
protected:
    void SetUp() override {
        // The offscreen window never has the keyboard focus, which would hold
        // back pad events.
        setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
        SdlWindowTest::SetUp();
    }
    void TearDown() override {
        for (SDL_Joystick* joystick : handles_) {
            if (joystick != nullptr) SDL_JoystickClose(joystick);
        }
        while (SDL_NumJoysticks() > 0) {
            if (!SDL_JoystickIsVirtual(0) || SDL_JoystickDetachVirtual(0) != 0) break;
        }
        SdlWindowTest::TearDown();
    }

    // SDL turns the virtual pads' changes into events on a pump; the
    // window's loop then takes them.
    static void pump() {
        SDL_PumpEvents();
        nextReported(1);
    }

    // Plugs in a virtual pad with a known layout; returns its device index.
    int plugIn() {
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 1);
        EXPECT_GE(index, 0) << SDL_GetError();
        pump();
        return index;
    }

    SDL_Joystick* handleOf(int index) {
        SDL_Joystick* joystick = SDL_JoystickOpen(index);
        EXPECT_NE(joystick, nullptr) << SDL_GetError();
        handles_.push_back(joystick);
        return joystick;
    }

    void unplug(SDL_Joystick* joystick) {
        const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id) {
                ASSERT_EQ(SDL_JoystickDetachVirtual(i), 0) << SDL_GetError();
                break;
            }
        }
        for (SDL_Joystick*& handle : handles_) {
            if (handle == joystick) {
                SDL_JoystickClose(handle);
                handle = nullptr;
            }
        }
        pump();
    }

    static void press(SDL_Joystick* joystick, int button, bool down) {
        ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick, button, down ? SDL_PRESSED : SDL_RELEASED), 0);
        pump();
    }

    static std::array<uint8_t, platform::kPadCodeCount> read() {
        std::array<uint8_t, platform::kPadCodeCount> state{};
        platform::padRead(state.data());
        return state;
    }

    static bool down(const std::array<uint8_t, platform::kPadCodeCount>& state, int code) {
        return (state[static_cast<size_t>(code - kPadCodeBase)] & 0x80) != 0;
    }

    static int countDown(const std::array<uint8_t, platform::kPadCodeCount>& state) {
        int n = 0;
        for (uint8_t b : state) n += (b & 0x80) != 0;
        return n;
    }

    std::vector<SDL_Joystick*> handles_;
};

constexpr int padCode(int pad, int input) { return kPadCodeBase + (pad - 1) * kPadInputs + input; }

TEST_F(SdlGamepadTest, AButtonReadsDownWhileHeldAndATapIsSeenOnce) {
    SDL_Joystick* pad = handleOf(plugIn());
    press(pad, SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_TRUE(down(read(), padCode(1, platform::padInput::a)));
    EXPECT_TRUE(down(read(), padCode(1, platform::padInput::a)));
    EXPECT_EQ(countDown(read()), 1);
    press(pad, SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_EQ(countDown(read()), 0);

    // Down and up between two reads: down once, then up.
    ASSERT_EQ(SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_PRESSED), 0);
    pump();
    ASSERT_EQ(SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_RELEASED), 0);
    pump();
    EXPECT_TRUE(down(read(), padCode(1, platform::padInput::left)));
    EXPECT_EQ(countDown(read()), 0);
}

TEST_F(SdlGamepadTest, AStickCountsPastHalfItsTravel) {
    SDL_Joystick* pad = handleOf(plugIn());
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 10000), 0);
    pump();
    EXPECT_EQ(countDown(read()), 0) << "inside the dead zone";
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 30000), 0);
    pump();
    EXPECT_TRUE(down(read(), padCode(1, platform::padInput::leftStickLeft + 1)));
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, -30000), 0);
    pump();
    const auto state = read();
    EXPECT_TRUE(down(state, padCode(1, platform::padInput::leftStickLeft)));
    EXPECT_FALSE(down(state, padCode(1, platform::padInput::leftStickLeft + 1)));
}

TEST_F(SdlGamepadTest, PadsOfOneKindKeepTheirNumbersOverUnplugAndPlug) {
    SDL_Joystick* first = handleOf(plugIn());
    SDL_Joystick* second = handleOf(plugIn());
    press(second, SDL_CONTROLLER_BUTTON_B, true);
    EXPECT_TRUE(down(read(), padCode(2, platform::padInput::b)));

    // The first pad goes away with a button held: its inputs are up, the
    // second pad's stay where they are.
    press(first, SDL_CONTROLLER_BUTTON_X, true);
    EXPECT_TRUE(down(read(), padCode(1, platform::padInput::x)));
    unplug(first);
    auto state = read();
    EXPECT_FALSE(down(state, padCode(1, platform::padInput::x)));
    EXPECT_TRUE(down(state, padCode(2, platform::padInput::b)));

    // Plugged in again it is pad 1 once more, not pad 3.
    SDL_Joystick* back = handleOf(plugIn());
    press(back, SDL_CONTROLLER_BUTTON_Y, true);
    state = read();
    EXPECT_TRUE(down(state, padCode(1, platform::padInput::y)));
    EXPECT_TRUE(down(state, padCode(2, platform::padInput::b)));
    EXPECT_EQ(countDown(state), 2);
}

TEST_F(SdlGamepadTest, APlainJoystickGivesItsButtonsAndHat) {
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 4, 1);
    ASSERT_GE(index, 0) << SDL_GetError();
    pump();
    if (SDL_IsGameController(index)) GTEST_SKIP() << "SDL found a layout for the plain virtual joystick";
    SDL_Joystick* stick = handleOf(index);
    press(stick, 2, true);
    ASSERT_EQ(SDL_JoystickSetVirtualHat(stick, 0, SDL_HAT_LEFT), 0);
    pump();
    const auto state = read();
    EXPECT_TRUE(down(state, padCode(1, platform::padInput::button1 + 2)));
    EXPECT_TRUE(down(state, padCode(1, platform::padInput::left)));
    EXPECT_EQ(countDown(state), 2);
}

TEST_F(SdlGamepadTest, FocusLossReleasesEveryPadInput) {
    SDL_Joystick* pad = handleOf(plugIn());
    press(pad, SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_EQ(countDown(read()), 1);
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    pump();
    EXPECT_EQ(countDown(read()), 0);
}

}  // namespace
