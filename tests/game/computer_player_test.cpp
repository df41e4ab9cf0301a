#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "effects/random.h"
#include "effects/wrap.h"
#include "game/player.h"
#include "support/buffer_display.h"
#include "support/draws.h"

namespace {

constexpr int32_t kFirstLook = 19;  // clearance 4 + 15

// A computer seat at (400, 300) heading right over an empty buffer whose
// pitch is wider than a row, so any step by width instead of pitch shows.
class ComputerPlayer : public ::testing::Test {
protected:
    BufferDisplay screen{1024};
    Player seat{screen.display.backBuffer, screen.display.pitch, 4};

    void SetUp() override {
        seat.x = 400;
        seat.y = 300;
        seat.direction = 1;
        seat.noise = 0;
        seat.human = 0;
        seat.alive = 1;
        g_random.seed(12345);
    }

    void block(int32_t px, int32_t py) { screen.at(px, py) = 9; }

    // One decision: returns how many numbers it drew; the head must not move.
    int thinkCountingDraws() {
        const int32_t headX = seat.x;
        const int32_t headY = seat.y;
        const uint32_t before = g_random.state;
        seat.think();
        EXPECT_EQ(seat.x, headX);
        EXPECT_EQ(seat.y, headY);
        return draws::countSince(before);
    }
};

TEST_F(ComputerPlayer, OpenAreaScoresThirtyEverywhereAndKeepsTheHeading) {
    for (int32_t heading = 0; heading < 4; ++heading) {
        SCOPED_TRACE(heading);
        seat.direction = heading;
        EXPECT_EQ(seat.evaluateStraight(kFirstLook), 30);
        EXPECT_EQ(seat.evaluateLeft(kFirstLook), 30);
        EXPECT_EQ(seat.evaluateRight(kFirstLook), 30);
        seat.freeRun(kFirstLook, heading);
        EXPECT_EQ(seat.surroundings(), 46);
        // S = 32 leads both turns (30) by 2: no open decision, so no fourth draw.
        EXPECT_EQ(thinkCountingDraws(), 3);
        EXPECT_EQ(seat.direction, heading);
    }
}

TEST_F(ComputerPlayer, StraightNeedsClearanceFreePixelsAndAddsItsSurroundings) {
    struct Case {
        int32_t obstacle;  // pixels ahead of the head
        int32_t score;
    };
    // The surroundings are taken at the nominal probe end (19 ahead), beyond
    // the obstacle: 46 / 4 = 11.
    const Case cases[] = {{0, -1}, {3, -1}, {4, 4 + 11}, {13, 13 + 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.obstacle);
        std::fill(screen.memory.begin(), screen.memory.end(), 0);
        block(400 + c.obstacle, 300);
        EXPECT_EQ(seat.evaluateStraight(kFirstLook), c.score);
    }
}

TEST_F(ComputerPlayer, TurnsAddSurroundingsOnlyBeyondClearance) {
    struct Case {
        int32_t obstacle;  // pixels to the side of the head
        int32_t score;
    };
    const Case cases[] = {{3, -1}, {4, 4}, {5, 5 + 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.obstacle);
        std::fill(screen.memory.begin(), screen.memory.end(), 0);
        block(400, 300 + c.obstacle);  // heading right, a right turn heads down
        block(400, 300 - c.obstacle);  // and a left turn up
        EXPECT_EQ(seat.evaluateRight(kFirstLook), c.score);
        EXPECT_EQ(seat.evaluateLeft(kFirstLook), c.score);
    }
}

TEST_F(ComputerPlayer, SurroundingsAddTheAlongProbesByTheRunningTotal) {
    struct Case {
        int32_t leftFree, rightFree;  // free pixels up and down from the probe end
        int32_t total;
    };
    const Case cases[] = {
        {11, 11, 46},
        {11, 1, 11 + 12 + 1 + 12},  // past clearance on the left: along probes twice
        {1, 11, 1 + 11 + 12},
        {3, 3, 3 + 3 + 12},  // neither side alone, but both together pass 4
        {2, 2, 4},           // exactly clearance: no along probes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.leftFree << " " << c.rightFree);
        std::fill(screen.memory.begin(), screen.memory.end(), 0);
        block(400, 300 - c.leftFree);
        block(400, 300 + c.rightFree);
        seat.probeEndX = 400;
        seat.probeEndY = 300;
        EXPECT_EQ(seat.surroundings(), c.total);
        EXPECT_EQ(seat.direction, 1);
    }
}

TEST_F(ComputerPlayer, AllBlockedScoresOneAndMinusOneAndKeepsTheHeading) {
    block(401, 300);
    block(400, 299);
    block(400, 301);
    EXPECT_EQ(seat.evaluateStraight(kFirstLook), -1);
    EXPECT_EQ(seat.evaluateLeft(kFirstLook), -1);
    EXPECT_EQ(seat.evaluateRight(kFirstLook), -1);
    // S = -1 + 0 + 2 = 1 leads -1 by 2.
    EXPECT_EQ(thinkCountingDraws(), 3);
    EXPECT_EQ(seat.direction, 1);
}

// Straight blocked at once (S = 1); free runs of kl pixels up (left) and kr
// pixels down (right) score kl + 11 and kr + 11. An open decision takes the
// hasty branch while the cooldown runs, keeping the heading after 4 draws.
TEST_F(ComputerPlayer, TurnBalanceShiftsTheThresholds) {
    struct Case {
        int32_t rightTurns, leftTurns, kl, kr;
        int32_t heading;
        int draws;
    };
    const Case cases[] = {
        {0, 0, 5, 10, 2, 3},      // no surplus: the better turn wins
        {10, -10, 5, 11, 2, 3},   // R = L + 6 > L + 5
        {10, -10, 5, 10, 1, 4},   // R = L + 5: neither turn
        {10, -10, 7, 13, 2, 3},   // R = L + 6
        {10, -10, 8, 13, 1, 4},   // R = L + 5 and L = R - 5
        {10, -10, 9, 13, 0, 3},   // L = R - 4 > R - 5
        {-10, 10, 10, 5, 1, 4},   // mirror: L = R + 5
        {-10, 10, 11, 5, 0, 3},   // L = R + 6
        {11, -11, 5, 10, 0, 3},   // -11 halves to -6 (floor), so L > R - 6
        {-11, 11, 10, 5, 2, 3},   // and R > L - 6
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rightTurns << " " << c.leftTurns << " " << c.kl << " " << c.kr);
        std::fill(screen.memory.begin(), screen.memory.end(), 0);
        block(401, 300);
        block(400, 300 - c.kl);
        block(400, 300 + c.kr);
        seat.direction = 1;
        seat.rightTurns = c.rightTurns;
        seat.leftTurns = c.leftTurns;
        seat.hasteChance = 32768;
        seat.hasteCooldown = 5;
        EXPECT_EQ(thinkCountingDraws(), c.draws);
        EXPECT_EQ(seat.direction, c.heading);
        EXPECT_EQ(wrapAdd(seat.rightTurns, seat.leftTurns), c.rightTurns + c.leftTurns);
        const int32_t turnedRight = c.heading == 2 ? 1 : c.heading == 0 ? -1 : 0;
        EXPECT_EQ(seat.rightTurns, c.rightTurns + turnedRight);
    }
}

// Straight blocked, both sides open: S = 1, L = R = 30, an open decision.
class OpenDecision : public ComputerPlayer {
protected:
    void SetUp() override {
        ComputerPlayer::SetUp();
        block(401, 300);
    }
};

TEST_F(OpenDecision, SecondLookTieDrawsOneMoreNumberForTheSide) {
    bool sawLeft = false;
    bool sawRight = false;
    seat.hasteChance = 0;
    for (uint32_t start = 1; start <= 16; ++start) {
        SCOPED_TRACE(start);
        seat.direction = 1;
        seat.rightTurns = 0;
        seat.leftTurns = 0;
        g_random.seed(start);
        const int32_t fifth = draws::drawAt(start, 4);
        EXPECT_EQ(thinkCountingDraws(), 5);
        EXPECT_EQ(seat.direction, (fifth & 1) ? 0 : 2);
        (fifth & 1 ? sawLeft : sawRight) = true;
    }
    EXPECT_TRUE(sawLeft);
    EXPECT_TRUE(sawRight);
}

TEST_F(OpenDecision, SecondLookCorrectsEachSideByTheOtherSidesSurplus) {
    struct Case {
        int32_t rightTurns, leftTurns, heading;
    };
    // L2 = 45 + rightTurns / 2 and R2 = 45 + leftTurns / 2; halves this small
    // leave the first look undecided.
    const Case cases[] = {{4, 0, 0}, {0, 4, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rightTurns);
        seat.direction = 1;
        seat.rightTurns = c.rightTurns;
        seat.leftTurns = c.leftTurns;
        seat.hasteChance = 0;
        EXPECT_EQ(thinkCountingDraws(), 4);
        EXPECT_EQ(seat.direction, c.heading);
    }
}

TEST_F(ComputerPlayer, SecondLookKeepsTheHeadingWhenStraightLeadsByOne) {
    // A wall 6 above the straight probe's end trims its surroundings to 41:
    // S = 19 + 10 + 2 = 31 against L = R = 30.
    block(419, 294);
    seat.hasteChance = 0;
    EXPECT_EQ(seat.evaluateStraight(kFirstLook), 29);
    EXPECT_EQ(thinkCountingDraws(), 4);
    EXPECT_EQ(seat.direction, 1);
}

TEST_F(OpenDecision, HastyBranchWhileCoolingDownKeepsTheHeadingAndDrawsNoMore) {
    seat.hasteChance = 32768;
    seat.hasteCooldown = 5;
    EXPECT_EQ(thinkCountingDraws(), 4);
    EXPECT_EQ(seat.direction, 1);
    EXPECT_EQ(seat.hasteCooldown, 4);
}

TEST_F(OpenDecision, HastyTurnWaitsTwentyDecisionsForTheNext) {
    seat.hasteChance = 32768;
    seat.hasteCooldown = 0;
    for (int decision = 0; decision <= 20; ++decision) {
        SCOPED_TRACE(decision);
        seat.direction = 1;
        seat.rightTurns = 0;
        seat.leftTurns = 0;
        const bool hasty = decision == 0 || decision == 20;
        const int32_t side = draws::drawAt(g_random.state, 4);
        EXPECT_EQ(thinkCountingDraws(), hasty ? 5 : 4);
        if (hasty) {
            EXPECT_EQ(seat.direction, (side & 1) ? 0 : 2);
            EXPECT_EQ(seat.hasteCooldown, 20);
        } else {
            EXPECT_EQ(seat.direction, 1);
            EXPECT_EQ(seat.hasteCooldown, 20 - decision);
        }
    }
}

TEST_F(ComputerPlayer, HastyTurnPrefersTheSideThatLookedBetter) {
    // S = 31 against L = R = 30 (see above) with a surplus that leans one way.
    block(419, 294);
    struct Case {
        int32_t rightTurns, leftTurns, heading;
    };
    const Case cases[] = {{-2, 2, 2}, {2, -2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rightTurns);
        seat.direction = 1;
        seat.rightTurns = c.rightTurns;
        seat.leftTurns = c.leftTurns;
        seat.hasteChance = 32768;
        seat.hasteCooldown = 0;
        EXPECT_EQ(thinkCountingDraws(), 4);
        EXPECT_EQ(seat.direction, c.heading);
        EXPECT_EQ(seat.hasteCooldown, 20);
    }
}

TEST_F(ComputerPlayer, MutateDriftsByTheDraws) {
    struct Case {
        int32_t first, second;
        int32_t noise, hasteChance;  // after, from 8 and 800
    };
    const Case cases[] = {
        {10921, 0, 7, 800 - 127},
        {21845, 32767, 9, 800 + 128},
        {10922, 16383, 8, 800},
        {21844, 16255, 8, 799},
        {0, 16256, 7, 800},  // -127 / 128 truncates to 0
        {32767, 16510, 9, 800},
        {32767, 16511, 9, 801},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.first << " " << c.second);
        const std::optional<uint32_t> state = draws::stateGiving(c.first, c.second);
        ASSERT_TRUE(state.has_value());
        g_random.seed(*state);
        seat.noise = 8;
        seat.hasteChance = 800;
        seat.mutate();
        EXPECT_EQ(draws::countSince(*state), 2);
        EXPECT_EQ(seat.noise, c.noise);
        EXPECT_EQ(seat.hasteChance, c.hasteChance);
    }
}

TEST_F(ComputerPlayer, MutateWrapsAtTheLimits) {
    g_random.seed(*draws::stateGiving(32767, 32767));
    seat.noise = INT32_MAX;
    seat.hasteChance = INT32_MAX;
    seat.mutate();
    EXPECT_EQ(seat.noise, INT32_MIN);
    EXPECT_EQ(seat.hasteChance, INT32_MIN + 127);

    g_random.seed(*draws::stateGiving(0, 0));
    seat.mutate();
    EXPECT_EQ(seat.noise, INT32_MAX);
    EXPECT_EQ(seat.hasteChance, INT32_MIN);
}

TEST_F(ComputerPlayer, EdgeLinesProbeOneAndBlockEveryOption) {
    struct Case {
        int32_t x, y;
    };
    const Case cases[] = {{1, 300}, {799, 300}, {400, 1}, {400, 599}, {0, 0}, {-7, INT32_MAX}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        seat.x = c.x;
        seat.y = c.y;
        for (int32_t heading = 0; heading < 4; ++heading) {
            seat.direction = heading;
            EXPECT_EQ(seat.freeRun(kFirstLook, heading), 1);
            EXPECT_EQ(seat.probeEndX, c.x);
            EXPECT_EQ(seat.probeEndY, c.y);
            EXPECT_EQ(seat.evaluateStraight(kFirstLook), -1);
            EXPECT_EQ(seat.evaluateLeft(kFirstLook), -1);
            EXPECT_EQ(seat.evaluateRight(kFirstLook), -1);
        }
        seat.direction = 1;
        EXPECT_EQ(thinkCountingDraws(), 3);
        EXPECT_EQ(seat.direction, 1);
    }
}

TEST_F(ComputerPlayer, ProbesStopAtTheEdgeLines) {
    struct Case {
        int32_t x, y, heading, length;
        int32_t free, endX, endY;
    };
    const Case cases[] = {
        {400, 3, 0, 19, 2, 400, 1},    // rows 3 and 2 only
        {795, 300, 1, 19, 4, 799, 300},
        {400, 596, 2, 19, 3, 400, 599},
        {3, 300, 3, 19, 2, 1, 300},
        {400, 300, 1, 0, 0, 400, 300},
        {400, 300, 1, -5, -5, 395, 300},  // nothing examined; the end is still nominal
        {400, 300, 1, INT32_MAX, 399, 799, 300},
        {400, 300, 0, INT32_MAX, 299, 400, 1},
        {400, 300, 3, INT32_MIN, INT32_MIN, static_cast<int32_t>(400u - 0x80000000u), 300},
        {400, 300, 4, 19, 19, 400, 300},  // no such direction: the length comes back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << " " << c.heading << " " << c.length);
        EXPECT_EQ(seat.freeRun(c.length, c.heading, c.x, c.y), c.free);
        EXPECT_EQ(seat.probeEndX, c.endX);
        EXPECT_EQ(seat.probeEndY, c.endY);
    }
    // Rows 3 and 2 are examined: an obstacle in row 2 counts, one in row 1 does not.
    block(400, 1);
    EXPECT_EQ(seat.freeRun(19, 0, 400, 3), 2);
    block(400, 2);
    EXPECT_EQ(seat.freeRun(19, 0, 400, 3), 1);
}

// A field strewn with obstacles, the same every time.
void scatter(BufferDisplay& screen, uint32_t seed, int percent) {
    uint32_t state = seed;
    for (int32_t py = 2; py < 599; ++py) {
        for (int32_t px = 2; px < 799; ++px) {
            state = state * 1664525u + 1013904223u;
            if ((state >> 24) % 100 < static_cast<uint32_t>(percent)) screen.at(px, py) = 1 + (state & 0x7F);
        }
    }
}

TEST_F(ComputerPlayer, EvaluationsRestoreHeadingAndCounters) {
    scatter(screen, 7, 12);
    for (int32_t heading = 0; heading < 4; ++heading) {
        for (int32_t start = 0; start < 40; ++start) {
            seat.x = 20 + start * 19;
            seat.y = 10 + start * 14;
            seat.direction = heading;
            seat.rightTurns = 7;
            seat.leftTurns = -3;
            seat.hasteCooldown = 3;
            seat.evaluateStraight(kFirstLook);
            seat.evaluateLeft(kFirstLook);
            seat.evaluateRight(34);
            seat.surroundings();
            EXPECT_EQ(seat.direction, heading);
            EXPECT_EQ(seat.rightTurns, 7);
            EXPECT_EQ(seat.leftTurns, -3);
            EXPECT_EQ(seat.hasteCooldown, 3);
            EXPECT_EQ(seat.x, 20 + start * 19);
            EXPECT_EQ(seat.y, 10 + start * 14);
        }
    }
}

TEST_F(ComputerPlayer, HugeNoiseWrapsItsProductInThirtyTwoBits) {
    // 32767 x 65539 passes INT32_MAX: the straight bonus wraps to -65535, so
    // the seat turns to the side with the larger (unwrapped) bonus.
    uint16_t low = 0;
    uint32_t state = 0;
    int32_t left = 0;
    int32_t right = 0;
    int64_t leftBonus = 0;
    int64_t rightBonus = 0;
    do {
        state = draws::stateWithDrawAt(2, 32767, ++low);
        left = draws::drawAt(state, 0);
        right = draws::drawAt(state, 1);
        leftBonus = int64_t{left} * 65539 / 32767;
        rightBonus = int64_t{right} * 65539 / 32767;
    } while (leftBonus == rightBonus || left == 32767 || right == 32767);
    g_random.seed(state);
    seat.noise = 65539;
    EXPECT_EQ(thinkCountingDraws(), 3);
    EXPECT_EQ(seat.direction, rightBonus > leftBonus ? 2 : 0);
}

// Save files can bring any value; none may lead to undefined behaviour or a
// read outside the buffer (the sanitizer builds run this).
TEST(ComputerPlayerLimits, AnyFieldValuesRunSafely) {
    const int32_t values[] = {INT32_MIN, INT32_MIN + 1, -65539, -1, 0, 1, 4, 1000, 65539, INT32_MAX - 1, INT32_MAX};
    BufferDisplay screen{800};
    scatter(screen, 3, 20);
    for (int32_t a : values) {
        for (int32_t b : values) {
            Player seat{screen.display.backBuffer, screen.display.pitch, a};
            seat.noise = b;
            seat.hasteChance = a;
            seat.rightTurns = b;
            seat.leftTurns = a;
            seat.hasteCooldown = b;
            seat.direction = a;
            seat.x = 300 + (b & 0xFF);
            seat.y = 200 + (a & 0xFF);
            const int32_t sum = wrapAdd(seat.rightTurns, seat.leftTurns);
            g_random.seed(static_cast<uint32_t>(a) ^ static_cast<uint32_t>(b));
            for (int decision = 0; decision < 8; ++decision) {
                seat.think();
                seat.mutate();
            }
            EXPECT_EQ(wrapAdd(seat.rightTurns, seat.leftTurns), sum);
            EXPECT_EQ(seat.x, 300 + (b & 0xFF));
            EXPECT_EQ(seat.y, 200 + (a & 0xFF));
        }
    }
}

}  // namespace
