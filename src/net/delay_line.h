// The host's polls reach the game a fixed number of polls after they are
// taken (the input delay), so the frames they make reach every joined
// machine before they are due there. The delay changes only as a round is
// set up; it then starts afresh from the keys held at that moment.
#pragma once

#include <cstdint>

#include "input/key_state.h"
#include "net/round_trip.h"

class DelayLine {
public:
    int32_t delay = 0;

    // From the next pass on, states come out delay polls late; until then
    // the one given here comes out.
    void restart(int32_t polls, const uint8_t state[kKeyCodeCount]);
    // Puts this poll's state in and the state of delay polls ago out, in place.
    void pass(uint8_t state[kKeyCodeCount]);

private:
    uint8_t states_[kMaxDelay][kKeyCodeCount] = {};
    int32_t next_ = 0;
};

// Frames a joined machine runs in this refresh, with waiting frames received
// and not yet run: one as they come, more when it has fallen behind by more
// than the delay's worth (catch-up), never more than kMaxCatchUp at once so
// a refresh stays short.
constexpr int32_t kMaxCatchUp = 8;
int32_t framesToRun(int32_t waiting, int32_t delay);
