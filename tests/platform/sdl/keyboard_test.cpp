/*
 * Feeds key and focus events through SDL's queue and checks the 256-byte state that keyboardRead
 * fills, where bit seven of a key's byte means down. Pushed events count only once the main
 * thread's loop has taken them, hence a pump before the read. The fixture brings the keyboard up
 * on a test window; a focus loss leaves it unacquired until keyboardAcquire is called.
 */
#include <cstring>

#include "sdl_test_window.h"

namespace {

using platform::KeyboardStep;

class SdlKeyboardTest : public SdlWindowTest {
protected:
    void SetUp() override {
        SdlWindowTest::SetUp();
        // An ASSERT that fails in the base SetUp leaves only that function, so a missing window
        // has to be caught here.
        if (HasFatalFailure()) return;
        for (KeyboardStep step : {KeyboardStep::createInput, KeyboardStep::openDevice, KeyboardStep::setDataFormat,
                                  KeyboardStep::setCooperativeLevel, KeyboardStep::acquire}) {
            ASSERT_EQ(platform::keyboardSetUpStep(step), platform::kOk);
        }
    }
    void TearDown() override {
        // Goes in reverse of SetUp: the keyboard is released while its window still exists.
        platform::keyboardRelease();
        SdlWindowTest::TearDown();
    }

    // Lets the main thread take every queued event.
    static void pump() { nextReported(1); }

    static int downCount(const uint8_t state[256]) {
        int count = 0;
        for (int i = 0; i < 256; ++i) count += (state[i] & 0x80) != 0;
        return count;
    }

    uint8_t state[256] = {};
};

TEST_F(SdlKeyboardTest, KeyEventsSetAndClearBitSeven) {
    pushKey(SDL_SCANCODE_LALT, true);
    pushKey(SDL_SCANCODE_KP_ENTER, true);
    pump();
    ASSERT_EQ(platform::keyboardRead(state), platform::kOk);
    EXPECT_EQ(state[0x38], 0x80);
    EXPECT_EQ(state[0x9C], 0x80);
    EXPECT_EQ(downCount(state), 2);

    pushKey(SDL_SCANCODE_LALT, false);
    pump();
    ASSERT_EQ(platform::keyboardRead(state), platform::kOk);
    EXPECT_EQ(state[0x38], 0);
    EXPECT_EQ(state[0x9C], 0x80);
}

// A tap shorter than a refresh: down and up before the frame thread reads.
TEST_F(SdlKeyboardTest, ATapBetweenTwoReadsReadsDownOnceThenUp) {
    pushKey(SDL_SCANCODE_F3, true);
    pushKey(SDL_SCANCODE_F3, false);
    pushKey(SDL_SCANCODE_LCTRL, true);
    pump();
    ASSERT_EQ(platform::keyboardRead(state), platform::kOk);
    EXPECT_EQ(state[0x3D], 0x80);
    EXPECT_EQ(state[0x1D], 0x80);
    // No event came in between: the first read used up the F3 tap, while left Ctrl has had no
    // key-up.
    ASSERT_EQ(platform::keyboardRead(state), platform::kOk);
    EXPECT_EQ(state[0x3D], 0);
    EXPECT_EQ(state[0x1D], 0x80) << "a held key stays down";
}

TEST_F(SdlKeyboardTest, RepeatsAreSkipped) {
    pushKey(SDL_SCANCODE_A, true);
    pushKey(SDL_SCANCODE_A, false);
    pump();
    ASSERT_EQ(platform::keyboardRead(state), platform::kOk);
    // This read uses up the tap, so the next one can show the key down only if the repeat counted
    // as a press.
    ASSERT_EQ(state[0x1E], 0x80);
    pushKey(SDL_SCANCODE_A, true, true);  // a late repeat must not press it again
    pump();
    ASSERT_EQ(platform::keyboardRead(state), platform::kOk);
    EXPECT_EQ(state[0x1E], 0);
}

TEST_F(SdlKeyboardTest, FocusLossClearsTheStateAndReportsLostInputOnce) {
    pushKey(SDL_SCANCODE_LALT, true);
    pushKey(SDL_SCANCODE_TAB, true);
    pump();
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    ASSERT_EQ(nextReported(), platform::WindowEvent::focusLost);

    // Filled with ones so that a count of 0 proves the failing read cleared the buffer; left
    // untouched it would count 256 keys down.
    std::memset(state, 0xFF, sizeof state);
    EXPECT_EQ(platform::keyboardRead(state), platform::kInputLost);
    EXPECT_EQ(downCount(state), 0);
    // Until re-acquired the keyboard gives nothing, and says so.
    EXPECT_EQ(platform::keyboardRead(state), platform::kNotAcquired);
    EXPECT_EQ(platform::keyboardAcquire(), platform::kOk);
    ASSERT_EQ(platform::keyboardRead(state), platform::kOk);
    EXPECT_EQ(downCount(state), 0) << "no key may stay down after Alt-Tab";
    EXPECT_EQ(platform::keyboardRead(state), platform::kOk);

    // Keys work again once the focus is back.
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_EQ(nextReported(), platform::WindowEvent::focusGained);
    pushKey(SDL_SCANCODE_SPACE, true);
    pump();
    ASSERT_EQ(platform::keyboardRead(state), platform::kOk);
    EXPECT_EQ(state[0x39], 0x80);
}

TEST_F(SdlKeyboardTest, ReleasedKeyboardReadsNothing) {
    platform::keyboardRelease();
    EXPECT_EQ(platform::keyboardRead(state), platform::kNotAcquired);
    // Unlike after a focus loss, acquiring is not enough to bring a released keyboard back.
    EXPECT_NE(platform::keyboardAcquire(), platform::kOk);
}

// A plain TEST, not TEST_F: the fixture would create the very window whose absence is tested.
TEST(SdlKeyboardSetUp, FailsWithoutAWindow) {
    for (KeyboardStep step : {KeyboardStep::createInput, KeyboardStep::acquire})
        EXPECT_NE(platform::keyboardSetUpStep(step), platform::kOk);
    uint8_t state[256];
    EXPECT_EQ(platform::keyboardRead(state), platform::kNotAcquired);
}

}  // namespace
