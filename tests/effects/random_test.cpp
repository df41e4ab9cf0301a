#include <gtest/gtest.h>

#include "effects/random.h"

namespace {

TEST(Random, KnownSequences) {
    // From seed 1: 1 x 214013 + 2531011 = 2745024, and 2745024 >> 16 = 41; the
    // rest follow the same recurrence modulo 2^32.
    const struct {
        uint32_t seed;
        int32_t draws[5];
        uint32_t stateAfter;
    } cases[] = {
        {1, {41, 18467, 6334, 26500, 19169}, 3403800452u},
        {2, {45, 29216, 24198, 17795, 29484}, 4079776401u},
    };
    for (const auto& c : cases) {
        Random r;
        r.seed(c.seed);
        for (int32_t expected : c.draws) EXPECT_EQ(r.draw(), expected) << "seed " << c.seed;
        EXPECT_EQ(r.state, c.stateAfter);
    }
}

TEST(Random, DrawIsBits16To30OfTheNewState) {
    // Seeds chosen (through the multiplier's inverse modulo 2^32) so that the
    // next state is the given value: bit 31 and the low 16 bits never show.
    const struct {
        uint32_t seed;
        uint32_t nextState;
        int32_t draw;
    } cases[] = {
        {3887973612u, 0xFFFFFFFFu, 32767},
        {561051201u, 0x80000000u, 0},
        {4028364353u, 0x7FFF0000u, 32767},
        {420660460u, 0x0000FFFFu, 0},
    };
    for (const auto& c : cases) {
        Random r;
        r.seed(c.seed);
        EXPECT_EQ(r.draw(), c.draw) << c.seed;
        EXPECT_EQ(r.state, c.nextState) << c.seed;
    }
}

TEST(Random, ReseedingRestartsTheSequence) {
    Random r;
    r.seed(12345);
    const int32_t first = r.draw();
    const int32_t second = r.draw();
    r.seed(12345);
    EXPECT_EQ(r.draw(), first);
    EXPECT_EQ(r.draw(), second);
}

}  // namespace
