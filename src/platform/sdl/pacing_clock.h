// The steady 60 Hz clock that paces the game, whatever the monitor's rate.
#pragma once

#include <chrono>
#include <cstdint>

namespace sdl {

class PacingClock {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int64_t kRate = 60;
    // Further behind than this and the clock starts afresh instead of
    // letting the game run that many frames back to back.
    static constexpr int64_t kMaxFramesBehind = 4;

    // The deadline of the next tick, given the time now. Ticks are whole
    // sixtieths of a second from the clock's origin, the time of the first
    // call, whose deadline is that time itself; so rounding never adds up
    // to drift. The deadline may lie in the past when the caller is a
    // little late; then it should not sleep at all.
    Clock::time_point nextDeadline(Clock::time_point now);

    // Ticks since the origin, and how often the clock started afresh.
    int64_t ticks() const { return ticks_; }
    int64_t resyncs() const { return resyncs_; }

private:
    Clock::time_point tickTime(int64_t tick) const;

    bool started_ = false;
    Clock::time_point origin_{};
    int64_t ticks_ = 0;
    int64_t resyncs_ = 0;
};

}  // namespace sdl
