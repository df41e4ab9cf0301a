/*
 * Keeps running averages of the round trip and its deviation, and turns them into an input delay
 * in whole polls.
 */
#include "net/round_trip.h"

#include <cmath>

void RoundTrip::add(double milliseconds) {
    if (milliseconds < 0) milliseconds = 0;
    if (!measured) {
        smoothed = milliseconds;
        jitter = milliseconds / 2;
        measured = true;
        return;
    }
    // The weights TCP uses for its retransmission timer.
    jitter = 0.75 * jitter + 0.25 * std::fabs(smoothed - milliseconds);
    // Updated after jitter, which needs the deviation from the previous average.
    smoothed = 0.875 * smoothed + 0.125 * milliseconds;
}

int32_t inputDelay(const RoundTrip& roundTrip) {
    if (!roundTrip.measured) return kMinDelay;
    const double oneWay = roundTrip.smoothed / 2 + 2 * roundTrip.jitter;
    // With smoothed 40 and jitter 5, oneWay is 30 ms, or 1.8 polls, giving 2.
    const int32_t polls = static_cast<int32_t>(std::ceil(oneWay / kPollMilliseconds));
    return polls < kMinDelay ? kMinDelay : polls > kMaxDelay ? kMaxDelay : polls;
}
