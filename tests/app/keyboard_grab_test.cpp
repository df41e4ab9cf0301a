// The game asks for the whole keyboard while a round is played, and only then.
#include <gtest/gtest.h>

#include "screens/setup_screen.h"
#include "screens/window_events.h"
#include "support/game_fixture.h"

namespace {

class KeyboardGrabTest : public GameFixture {};

}  // namespace

TEST_F(KeyboardGrabTest, AskedForOnlyWhileARoundIsPlayed) {
    frame();
    EXPECT_FALSE(headless::keyboardGrabAsked()) << "main menu";
    startRoundFromMenu();
    ASSERT_TRUE(playing());
    EXPECT_TRUE(headless::keyboardGrabAsked()) << "round";

    tap({key::pause});
    frame();
    EXPECT_FALSE(headless::keyboardGrabAsked()) << "paused";
    frame();  // PAUSE up again, so the next one is a new press
    tap({key::pause});
    frame();
    EXPECT_TRUE(headless::keyboardGrabAsked()) << "played on";

    handleWindowEvent(platform::WindowEvent::focusLost);
    frame();
    EXPECT_FALSE(headless::keyboardGrabAsked()) << "focus lost";
    handleWindowEvent(platform::WindowEvent::focusGained);
    frame();
    EXPECT_TRUE(headless::keyboardGrabAsked()) << "focus back";

    // The round ends when both its seats go out: statistics.
    blockAhead(0);
    blockAhead(1);
    frame();
    ASSERT_TRUE(statisticsShown());
    EXPECT_FALSE(headless::keyboardGrabAsked()) << "statistics";

    showSetup();
    frame();
    EXPECT_FALSE(headless::keyboardGrabAsked()) << "setup screen";
}

TEST_F(KeyboardGrabTest, GivenBackWhenTheRoundIsLeftWithEscape) {
    startRoundFromMenu();
    ASSERT_TRUE(headless::keyboardGrabAsked());
    tap({key::escape});
    frame();
    EXPECT_EQ(handler(), menuKeys);
    EXPECT_FALSE(headless::keyboardGrabAsked());
}
