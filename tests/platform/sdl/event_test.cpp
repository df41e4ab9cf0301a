/*
 * Checks that a platform event is a flag, not a counter: a successful wait uses it up however
 * often it was set, a reset takes it back, and a set from another thread ends a wait.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/platform.h"

namespace {

struct EventHolder {
    platform::Event* event = platform::eventCreate();
    ~EventHolder() { platform::eventDestroy(event); }
};

TEST(SdlEvent, SetWakesOneWaitThenClearsItself) {
    EventHolder holder;
    EXPECT_FALSE(platform::eventWait(holder.event, 0));
    platform::eventSet(holder.event);
    platform::eventSet(holder.event);  // not counted: still one wake-up
    EXPECT_TRUE(platform::eventWait(holder.event, 0));
    // The wait above used up both sets; a timeout of 0 polls without blocking.
    EXPECT_FALSE(platform::eventWait(holder.event, 0));
}

TEST(SdlEvent, ResetTakesBackASet) {
    EventHolder holder;
    platform::eventSet(holder.event);
    platform::eventReset(holder.event);
    EXPECT_FALSE(platform::eventWait(holder.event, 1));
}

TEST(SdlEvent, SetFromAnotherThreadEndsAWait) {
    EventHolder holder;
    std::thread setter([&] { platform::eventSet(holder.event); });
    // Generous: the wait ends as soon as the other thread sets the event.
    EXPECT_TRUE(platform::eventWait(holder.event, 60000));
    // Joined before holder is destroyed, so the event outlives the thread that sets it.
    setter.join();
}

}  // namespace
