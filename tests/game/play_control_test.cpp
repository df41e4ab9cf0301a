/*
 * Checks that resumePlay and pausePlay return true only when they really change g_playEnabled, and
 * that g_pacingEvent is set or reset only along with such a change. Flag and event are globals, so
 * the fixture zeroes the flag around each test and destroys the event afterwards. A wait with a
 * timeout of 0 serves as a probe of the event's state.
 */
#include "game/play_control.h"

#include <gtest/gtest.h>

#include "platform/headless/headless.h"
#include "platform/platform.h"

namespace {

class PlayControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        headless::reset();
        g_playEnabled.store(0);
    }
    void TearDown() override {
        platform::eventDestroy(g_pacingEvent);
        g_pacingEvent = nullptr;
        g_playEnabled.store(0);
    }
};

}  // namespace

TEST_F(PlayControlTest, OnlyAChangeOfTheFlagTouchesTheEvent) {
    g_pacingEvent = platform::eventCreate();
    EXPECT_TRUE(resumePlay());
    EXPECT_EQ(g_playEnabled.load(), 1);
    EXPECT_TRUE(platform::eventWait(g_pacingEvent, 0)) << "resume sets the event";

    // Already enabled: the event is not set again.
    EXPECT_FALSE(resumePlay());
    // The successful wait above used up the signal, so a second set would show here.
    EXPECT_FALSE(platform::eventWait(g_pacingEvent, 0));

    platform::eventSet(g_pacingEvent);
    EXPECT_TRUE(pausePlay());
    EXPECT_EQ(g_playEnabled.load(), 0);
    EXPECT_FALSE(platform::eventWait(g_pacingEvent, 0)) << "pause resets the event";

    EXPECT_FALSE(pausePlay());
    platform::eventSet(g_pacingEvent);
    EXPECT_FALSE(pausePlay());
    EXPECT_TRUE(platform::eventWait(g_pacingEvent, 0)) << "a pause that changed nothing leaves the event";
}

TEST_F(PlayControlTest, WithoutAnEventOnlyTheFlagChanges) {
    ASSERT_EQ(g_pacingEvent, nullptr);
    EXPECT_TRUE(resumePlay());
    EXPECT_EQ(g_playEnabled.load(), 1);
    EXPECT_TRUE(pausePlay());
    EXPECT_EQ(g_playEnabled.load(), 0);
}
