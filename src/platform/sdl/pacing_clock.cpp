#include "platform/sdl/pacing_clock.h"

#include <thread>

#include "platform/platform.h"

namespace sdl {

PacingClock::Clock::time_point PacingClock::tickTime(int64_t tick) const {
    using std::chrono::nanoseconds;
    // tick / 60 s, exact to the nanosecond at every tick.
    const int64_t wholeSeconds = tick / kRate;
    const int64_t rest = tick % kRate;
    return origin_ + std::chrono::seconds(wholeSeconds) + nanoseconds(rest * 1'000'000'000 / kRate);
}

PacingClock::Clock::time_point PacingClock::nextDeadline(Clock::time_point now) {
    // The first frame begins at once: a game that has just come up should
    // not sit a refresh on a finished picture.
    if (!started_) {
        started_ = true;
        origin_ = now;
        ticks_ = 0;
        return origin_;
    }
    ++ticks_;
    Clock::time_point deadline = tickTime(ticks_);
    if (now - deadline > (tickTime(kMaxFramesBehind) - origin_)) {
        // Long stalls (a debugger, a suspended laptop) resume at a steady
        // pace from now.
        origin_ = now;
        ticks_ = 0;
        ++resyncs_;
        deadline = now;
    }
    return deadline;
}

}  // namespace sdl

namespace platform {

void waitVerticalBlank() {
    static sdl::PacingClock clock;
    const auto deadline = clock.nextDeadline(sdl::PacingClock::Clock::now());
    std::this_thread::sleep_until(deadline);
}

}  // namespace platform
