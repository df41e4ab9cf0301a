// The choice of the half-made link a full host lets go: only one that has
// had its grace, the oldest of those, and never one whose handshake began
// this very millisecond, on a clock that may wrap.
#include <gtest/gtest.h>

#include <vector>

#include "platform/handshake_sweep.h"

TEST(HandshakeSweep, OnlyTheOldestPastItsGraceGoes) {
    constexpr uint32_t kGrace = 250;
    constexpr size_t kNone = 99;  // stands for "count" in the table
    struct Case {
        const char* what;
        uint32_t now;
        std::vector<uint32_t> since;
        size_t expected;
    };
    const Case cases[] = {
        {"no handshake at all", 5000, {0, 0, 0}, kNone},
        {"all still within their grace", 5000, {4900, 4751, 4999}, kNone},
        {"exactly at its grace", 5000, {4750}, 0},
        {"the oldest of two past it", 5000, {4700, 4000, 4600}, 1},
        // Stamped now | 1 in the same millisecond: one ahead of an even now.
        {"begun this very millisecond", 5000, {5001, 0}, kNone},
        {"one begun just now beside an old one", 5000, {5001, 4500}, 1},
        {"the clock wrapped since it began", 100, {0xFFFFFF00u}, 0},
        {"the clock wrapped, still in its grace", 100, {0xFFFFFFF1u}, kNone},
    };
    for (const Case& c : cases) {
        const size_t got = platform::overdueHandshake(c.since.data(), c.since.size(), c.now, kGrace);
        EXPECT_EQ(got == c.since.size() ? kNone : got, c.expected) << c.what;
    }
}
