#include "platform/handshake_sweep.h"

namespace platform {

namespace {

// How long ago since was at now. A moment a little ahead of now (a
// handshake stamped now | 1 within this very millisecond) is 1 ms old, never
// the 49 days an unsigned difference would make of it.
uint32_t handshakeAge(uint32_t now, uint32_t since) {
    const uint32_t forward = now - since;
    // Ahead of now by less than a day: a moment taken just now.
    constexpr uint32_t kDay = 86400000;
    return forward >= 0u - kDay ? 0u - forward : forward;
}

}  // namespace

size_t overdueHandshake(const uint32_t* since, size_t count, uint32_t now, uint32_t grace) {
    size_t oldest = count;
    uint32_t oldestAge = 0;
    for (size_t i = 0; i < count; ++i) {
        if (since[i] == 0) continue;
        const uint32_t age = handshakeAge(now, since[i]);
        if (age < grace || (oldest != count && age <= oldestAge)) continue;
        oldest = i;
        oldestAge = age;
    }
    return oldest;
}

}  // namespace platform
