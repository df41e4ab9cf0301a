/*
 * Delays key states through a ring of delay slots, all filled at restart, and paces received
 * frames.
 */
#include "net/delay_line.h"

#include <cstring>

void DelayLine::restart(int32_t polls, const uint8_t state[kKeyCodeCount]) {
    delay = polls < 0 ? 0 : polls > kMaxDelay ? kMaxDelay : polls;
    for (int32_t i = 0; i < delay; ++i) std::memcpy(states_[i], state, kKeyCodeCount);
    next_ = 0;
}

void DelayLine::pass(uint8_t state[kKeyCodeCount]) {
    if (delay == 0) return;
    uint8_t swap[kKeyCodeCount];
    std::memcpy(swap, states_[next_], kKeyCodeCount);
    std::memcpy(states_[next_], state, kKeyCodeCount);
    std::memcpy(state, swap, kKeyCodeCount);
    // With delay 2, a state stored in slot 0 comes out two passes later.
    next_ = (next_ + 1) % delay;
}

int32_t framesToRun(int32_t waiting, int32_t delay) {
    if (waiting <= 0) return 0;
    if (waiting <= delay + 1) return 1;
    // With delay 3, 4 waiting run 1, 5 run 2, 20 run 8.
    const int32_t behind = waiting - delay;
    return behind > kMaxCatchUp ? kMaxCatchUp : behind;
}
