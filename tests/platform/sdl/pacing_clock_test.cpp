/*
 * Checks the clock that spaces frames a sixtieth of a second apart. Each nextDeadline call takes
 * the caller's present time and returns the next tick's deadline; the times are made up from
 * kStart, so nothing sleeps. A short delay is caught up tick by tick, while a long stall restarts
 * the pace and adds to resyncs.
 */
#include "platform/sdl/pacing_clock.h"

#include <gtest/gtest.h>

namespace {

using sdl::PacingClock;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;
using std::chrono::seconds;

const PacingClock::Clock::time_point kStart{seconds(1000)};

TEST(PacingClock, DeadlinesDoNotDriftOverTenMinutes) {
    PacingClock clock;
    PacingClock::Clock::time_point now = kStart;
    PacingClock::Clock::time_point deadline;
    for (int tick = 0; tick <= 36000; ++tick) {
        deadline = clock.nextDeadline(now);
        // A caller that wakes a little late, by a varying amount.
        now = deadline + milliseconds(tick % 5);
        if (tick % 60 == 0) {
            // Sixty steps of 16,666,666 ns fall 40 ns short of a second, so this equality fails if
            // rounded steps are simply summed.
            ASSERT_EQ(deadline, kStart + seconds(tick / 60)) << "tick " << tick;
        }
    }
    EXPECT_EQ(deadline, kStart + seconds(600));
    EXPECT_EQ(clock.resyncs(), 0);
}

TEST(PacingClock, TheFirstFrameBeginsAtOnceAndTicksAreASixtiethOfASecondApart) {
    PacingClock clock;
    const auto first = clock.nextDeadline(kStart);
    const auto second = clock.nextDeadline(first);
    const auto third = clock.nextDeadline(second);
    EXPECT_EQ(first, kStart);
    EXPECT_EQ(second - kStart, nanoseconds(16'666'666));
    EXPECT_EQ(third - kStart, nanoseconds(33'333'333));
}

TEST(PacingClock, ShortDelayIsCaughtUpWithoutLosingTicks) {
    PacingClock clock;
    clock.nextDeadline(kStart);
    // Three frames late: the next deadlines already passed, none is skipped.
    const auto late = kStart + milliseconds(50);
    EXPECT_EQ(clock.nextDeadline(late), kStart + nanoseconds(16'666'666));
    EXPECT_EQ(clock.nextDeadline(late), kStart + nanoseconds(33'333'333));
    EXPECT_EQ(clock.nextDeadline(late), kStart + nanoseconds(50'000'000));
    EXPECT_EQ(clock.resyncs(), 0);
}

TEST(PacingClock, LongStallResynchronisesInsteadOfBursting) {
    PacingClock clock;
    clock.nextDeadline(kStart);
    const auto afterStall = kStart + seconds(2);
    // Two seconds are 120 ticks; catching up would hand out 120 deadlines already due, so the late
    // time itself becomes the new start.
    EXPECT_EQ(clock.nextDeadline(afterStall), afterStall);
    EXPECT_EQ(clock.resyncs(), 1);
    // From then on a steady pace again, from the moment of the stall.
    EXPECT_EQ(clock.nextDeadline(afterStall), afterStall + nanoseconds(16'666'666));
    // Waking a third of a millisecond after the deadline does not shift the pace.
    EXPECT_EQ(clock.nextDeadline(afterStall + milliseconds(17)), afterStall + nanoseconds(33'333'333));
    EXPECT_EQ(clock.resyncs(), 1);
}

}  // namespace
