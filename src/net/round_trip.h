// The round trip to one machine, smoothed, and its jitter; and the input
// delay they ask for: how many polls after it is taken every machine applies
// a poll, so that the frames reach the others before they are due.
#pragma once

#include <cstdint>

class RoundTrip {
public:
    bool measured = false;
    double smoothed = 0;  // milliseconds
    double jitter = 0;    // mean deviation, milliseconds

    // One sample: the time from sending a stamp to getting it back, less the
    // time the other side held it.
    void add(double milliseconds);
};

constexpr double kPollMilliseconds = 1000.0 / 60.0;
constexpr int32_t kMinDelay = 1;
constexpr int32_t kMaxDelay = 8;

// The polls a frame needs to reach a machine one way, its jitter twice over
// included, rounded up; between kMinDelay and kMaxDelay.
int32_t inputDelay(const RoundTrip& roundTrip);
