#include "platform/headless/headless.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

class HeadlessEvent : public ::testing::Test {
protected:
    platform::Event* event = nullptr;
    void SetUp() override {
        headless::reset();
        event = platform::eventCreate();
    }
    void TearDown() override {
        platform::eventDestroy(event);
        headless::reset();
    }
};

TEST_F(HeadlessEvent, SetEventIsTakenAtOnceAndResetsItself) {
    bool hookRan = false;
    headless::onEventWait([&] { hookRan = true; });
    platform::eventSet(event);
    EXPECT_TRUE(platform::eventWait(event, 1000));
    EXPECT_FALSE(hookRan);
    EXPECT_EQ(headless::virtualMilliseconds(), 0u);
    EXPECT_FALSE(platform::eventWait(event, 1000));  // auto-reset: the second wait times out
    EXPECT_TRUE(hookRan);
}

TEST_F(HeadlessEvent, UnsetWaitTimesOutAtOnceAndAdvancesTheVirtualClock) {
    EXPECT_FALSE(platform::eventWait(event, 1000));
    EXPECT_EQ(headless::virtualMilliseconds(), 1000u);
    platform::eventSet(event);
    platform::eventReset(event);
    EXPECT_FALSE(platform::eventWait(event, 250));
    EXPECT_EQ(headless::virtualMilliseconds(), 1250u);
    EXPECT_EQ(headless::eventWaits(), 2u);
}

TEST_F(HeadlessEvent, HookCanSetTheEventDuringTheWait) {
    headless::onEventWait([this] { platform::eventSet(event); });
    EXPECT_TRUE(platform::eventWait(event, 1000));
    EXPECT_EQ(headless::virtualMilliseconds(), 0u);
    headless::onEventWait(nullptr);
    EXPECT_FALSE(platform::eventWait(event, 1000));  // the hook's signal was consumed
}

TEST_F(HeadlessEvent, SetFromAnotherThreadIsSeenByTheNextWait) {
    std::thread other([this] { platform::eventSet(event); });
    other.join();
    EXPECT_TRUE(platform::eventWait(event, 1000));
}

TEST(HeadlessClock, BlanksAddUpToExactMilliseconds) {
    headless::reset();
    for (int i = 0; i < 60; ++i) platform::waitVerticalBlank();
    EXPECT_EQ(headless::verticalBlanks(), 60u);
    EXPECT_EQ(headless::virtualMilliseconds(), 1000u);
    platform::waitVerticalBlank();
    EXPECT_EQ(headless::virtualMilliseconds(), 1016u);
}

TEST(HeadlessWindow, RequestedCloseFromAnotherThreadArrivesAfterInjectedEvents) {
    headless::reset();
    headless::injectWindowEvent(platform::WindowEvent::focusLost);
    std::thread other([] { platform::windowRequestClose(); });
    other.join();
    EXPECT_EQ(platform::windowNextEvent(), platform::WindowEvent::focusLost);
    EXPECT_EQ(platform::windowNextEvent(), platform::WindowEvent::closeRequested);
    EXPECT_EQ(platform::windowNextEvent(), platform::WindowEvent::none);
}

}  // namespace
