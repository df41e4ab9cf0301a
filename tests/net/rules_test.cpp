// The lockstep rules on their own: the input delay from the round trip, the
// catch-up, the delay line and the merge of joined machines' keys.
#include <gtest/gtest.h>

#include <vector>

#include "input/key_codes.h"
#include "net/delay_line.h"
#include "net/machine_keys.h"
#include "net/round_trip.h"

namespace {

RoundTrip steady(double milliseconds, double swing) {
    RoundTrip trip;
    for (int i = 0; i < 200; ++i) trip.add(milliseconds + (i % 2 == 0 ? swing : -swing));
    return trip;
}

// A batch of local codes as the decoder hands it over.
struct Batch {
    std::vector<uint8_t> bytes;
    net::CodeList list;
    explicit Batch(std::initializer_list<uint16_t> codes) {
        for (uint16_t code : codes) {
            bytes.push_back(static_cast<uint8_t>(code));
            bytes.push_back(static_cast<uint8_t>(code >> 8));
        }
        list.codes = bytes.data();
        list.count = static_cast<uint16_t>(codes.size());
    }
};

constexpr size_t kStateBytes = static_cast<size_t>(machineCode(kLastMachine + 1, 0));

}  // namespace

TEST(NetRules, InputDelayFollowsTheRoundTripAndItsJitter) {
    struct Case {
        double roundTrip, swing;
        int32_t atLeast, atMost;
    };
    const Case cases[] = {
        {0.2, 0.05, 1, 1},    // loopback
        {2, 1, 1, 2},         // a local network
        {100, 2, 3, 4},       // across a town
        {40, 20, 3, 8},       // a jittery link asks for more than its mean
        {2000, 0, 8, 8},      // never more than the most
    };
    for (const Case& c : cases) {
        const int32_t delay = inputDelay(steady(c.roundTrip, c.swing));
        EXPECT_GE(delay, c.atLeast) << c.roundTrip << " +- " << c.swing;
        EXPECT_LE(delay, c.atMost) << c.roundTrip << " +- " << c.swing;
    }
    EXPECT_EQ(inputDelay(RoundTrip{}), kMinDelay);
}

TEST(NetRules, CatchUpRunsMoreFramesOnlyWhenBehind) {
    struct Case {
        int32_t waiting, delay, run;
    };
    const Case cases[] = {{0, 2, 0}, {1, 2, 1}, {3, 2, 1}, {4, 2, 2}, {7, 1, 6}, {100, 2, kMaxCatchUp}};
    for (const Case& c : cases) EXPECT_EQ(framesToRun(c.waiting, c.delay), c.run) << c.waiting << " " << c.delay;
}

TEST(NetRules, TheDelayLineHandsEachPollOnDelayPollsLate) {
    static uint8_t state[kKeyCodeCount];
    static uint8_t start[kKeyCodeCount];
    DelayLine line;
    start[5] = 0x80;
    line.restart(2, start);
    std::vector<int> seen;
    for (int poll = 0; poll < 6; ++poll) {
        std::fill(std::begin(state), std::end(state), 0);
        state[10 + poll] = 0x80;  // each poll holds a key of its own
        line.pass(state);
        int down = -1;
        for (int code = 0; code < kKeyCodeCount; ++code)
            if (state[code] != 0) down = code;
        seen.push_back(down);
    }
    EXPECT_EQ(seen, (std::vector<int>{5, 5, 10, 11, 12, 13}));
}

TEST(NetRules, AJoinedMachinesTapShorterThanAPollStillPresses) {
    static uint8_t state[kStateBytes];
    MachineKeys keys;
    const int32_t a = 0x1E;
    keys.add(3, Batch({a}).list);  // down ...
    keys.add(3, Batch({a}).list);  // ... and up again before the host polls
    keys.add(3, Batch({0x30}).list);
    keys.apply(state);
    EXPECT_EQ(state[machineCode(3, a)], 0x80) << "the press is seen in this poll";
    EXPECT_EQ(state[machineCode(3, 0x30)], 0) << "a later batch waits behind the one that clashed";
    keys.apply(state);
    EXPECT_EQ(state[machineCode(3, a)], 0);
    EXPECT_EQ(state[machineCode(3, 0x30)], 0x80);
    EXPECT_EQ(state[machineCode(2, a)], 0) << "other machines are untouched";
}

TEST(NetRules, AGoneMachineReadsAsReleased) {
    static uint8_t state[kStateBytes];
    MachineKeys keys;
    keys.add(10, Batch({0x100, 0x2FF}).list);
    keys.apply(state);
    ASSERT_EQ(state[machineCode(10, 0x2FF)], 0x80);
    keys.add(10, Batch({0x100}).list);  // never applied: the machine goes first
    keys.release(10);
    keys.apply(state);
    EXPECT_EQ(state[machineCode(10, 0x100)], 0);
    EXPECT_EQ(state[machineCode(10, 0x2FF)], 0);
}

TEST(NetRules, AFloodOfBatchesStaysBounded) {
    static uint8_t state[kStateBytes];
    MachineKeys keys;
    // Far more toggles than the limit holds, without a single host poll.
    for (int i = 0; i < 100000; ++i) keys.add(2, Batch({7}).list);
    // An even number of toggles of one key: once all are through, it is up,
    // whichever were merged; the ones left take a poll each.
    for (int i = 0; i < 20000; ++i) keys.apply(state);
    EXPECT_EQ(state[machineCode(2, 7)], 0);
}
