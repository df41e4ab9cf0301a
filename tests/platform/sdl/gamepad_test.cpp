/*
 * Drives the pad source with SDL virtual joysticks and checks which key codes come down. A test
 * plugs in a pad, sets a button, axis or hat on its handle, lets SDL take the change up, then
 * reads the input state and looks it up by padCode, which joins a pad number counted from 1 with
 * an input. Reading has a side effect: it uses up a finished tap, so the number and order of reads
 * matter.
 */
#include "virtual_pads.h"

namespace {

using SdlGamepadTest = VirtualPadTest;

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
    // A virtual joystick holds only its latest value, so SDL has to take up the press here;
    // without this pump the release would overwrite it and no tap would be seen.
    pump();
    ASSERT_EQ(SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_RELEASED), 0);
    pump();
    EXPECT_TRUE(down(read(), padCode(1, platform::padInput::left)));
    EXPECT_EQ(countDown(read()), 0);
}

// The read itself has SDL look at the pads; the window's event loop does
// not, or SDL would wake it every millisecond while a pad is plugged in.
TEST_F(SdlGamepadTest, EachReadHasSdlReadThePadsAndTheEventLoopNever) {
    SDL_Joystick* pad = handleOf(plugIn());
    ASSERT_EQ(SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_B, SDL_PRESSED), 0);
    SDL_PumpEvents();
    nextReported(1);
    // SDL_JoystickGetButton returns what SDL last took from the device, so 0 shows that no update
    // ran since the button was set.
    EXPECT_EQ(SDL_JoystickGetButton(pad, SDL_CONTROLLER_BUTTON_B), 0) << "the event loop read the pad";
    EXPECT_TRUE(down(read(), padCode(1, platform::padInput::b)));
    EXPECT_EQ(SDL_JoystickGetButton(pad, SDL_CONTROLLER_BUTTON_B), 1);
    ASSERT_EQ(SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_B, SDL_RELEASED), 0);
    EXPECT_EQ(countDown(read()), 0);
}

TEST_F(SdlGamepadTest, AStickCountsPastHalfItsTravel) {
    SDL_Joystick* pad = handleOf(plugIn());
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 10000), 0);
    pump();
    EXPECT_EQ(countDown(read()), 0) << "inside the dead zone";
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 30000), 0);
    pump();
    // An SDL axis runs from -32768 to 32767 with positive X to the right: 10000 is under a third
    // of the way, 30000 over nine tenths. The code for right follows the one for left.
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
    // This read proves the press arrived; without it, finding the button up after the unplug would
    // prove nothing.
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
    // SDL counts joystick buttons from 0, so button 2 is button1 + 2; the hat shares its left code
    // with the D-pad.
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
    // The button is still held on the pad, so the zero comes from the focus loss alone.
    EXPECT_EQ(countDown(read()), 0);
}

}  // namespace
