/*
 * Runs explosions on a display kept in plain memory and reads the pixels back. Building an
 * Explosion clears the square around the crash when it fits, raises g_explosionSeed, reseeds
 * g_random with it and draws the particles' velocities. Calls of update() then fly the particles
 * until one returns -1 and leaves only debris. Because the effect works through those two globals,
 * the fixture resets both before each test, and expected velocities and states come from a
 * separate Random given the same seed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <utility>

#include "effects/explosion.h"
#include "effects/random.h"
#include "support/buffer_display.h"
#include "support/draws.h"

namespace {

// Differs from 0 and from the 7 and 250 used as backgrounds, so a pixel's value tells who wrote
// it.
constexpr uint8_t kColour = 77;

class ExplosionTest : public ::testing::Test {
protected:
    // Rows are wider in memory than the field, so code that steps by the field's width instead of
    // the pitch hits wrong pixels.
    BufferDisplay screen{1024};

    // The first blast raises the seed from 1 to 2, which the expected sequences rely on. The state
    // left by 99 must be thrown away by that blast.
    void SetUp() override {
        g_explosionSeed = 1;
        g_random.seed(99);
    }

    // The hole and the velocity draws happen in the constructor, so tests interested only in those
    // may drop the result at once.
    std::unique_ptr<Explosion> blast(int32_t x, int32_t y) {
        return std::make_unique<Explosion>(screen.display.backBuffer, screen.display.pitch, x, y, kColour);
    }
    void fill(uint8_t value) { std::fill(screen.memory.begin(), screen.memory.end(), value); }
};

TEST_F(ExplosionTest, HoleClearsExactlyTheSquareAroundTheCrash) {
    fill(7);  // the bytes beyond the row's width included
    blast(400, 300);
    for (int32_t y = 0; y < 600; ++y) {
        for (int32_t x = 0; x < screen.display.pitch; ++x) {
            // The square reaches 16 pixels to each side of the centre: 400 - 16 = 384 to 400 + 16
            // = 416, 33 in all.
            const bool inHole = x >= 384 && x <= 416 && y >= 284 && y <= 316;
            ASSERT_EQ(screen.at(x, y), inHole ? 0 : 7) << x << "," << y;
        }
    }
}

TEST_F(ExplosionTest, HoleOnlyWhenTheWholeSquareLiesInsideTheField) {
    struct Case {
        int32_t x, y;
        bool cleared;
    };
    // The outermost accepted centres put the square's edges at 19 - 16 = 3 and 781 + 16 = 797
    // across, and at 3 and 581 + 16 = 597 down. One pixel further and nothing is cleared, not even
    // the part that would fit. In the last case, adding 16 to x would overflow.
    const Case cases[] = {
        {18, 300, false}, {19, 300, true}, {781, 300, true}, {782, 300, false},
        {400, 18, false}, {400, 19, true}, {400, 581, true}, {400, 582, false},
        {19, 19, true},   {781, 581, true}, {-5, 300, false}, {INT32_MAX, INT32_MIN, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        fill(7);
        blast(c.x, c.y);
        const auto zeros = static_cast<size_t>(std::count(screen.memory.begin(), screen.memory.end(), 0));
        EXPECT_EQ(zeros, c.cleared ? 33u * 33u : 0u);
    }
}

TEST_F(ExplosionTest, BorderCrashCutsAGapIntoTheWall) {
    // drawTrail moves the head, so the four calls join into a closed frame of 740 + 540 + 740 +
    // 540 = 2560 pixels.
    int32_t head[2] = {30, 30};
    screen.display.drawTrail(head, 1, 250, 740);
    screen.display.drawTrail(head, 2, 250, 540);
    screen.display.drawTrail(head, 3, 250, 740);
    screen.display.drawTrail(head, 0, 250, 540);
    // A cycle at x 31 heading left at speed 2 hits column 30 and ends at 29.
    int32_t cycle[2] = {31, 300};
    EXPECT_NE(screen.display.drawTrail(cycle, 3, kColour, 2), 0);
    ASSERT_EQ(cycle[0], 29);
    blast(cycle[0], cycle[1]);
    for (int32_t y = 31; y < 570; ++y) {
        EXPECT_EQ(screen.at(30, y), (y >= 284 && y <= 316) ? 0 : 250) << y;
    }
    for (int32_t x = 13; x <= 45; ++x) EXPECT_EQ(screen.at(x, 284), 0) << x;
    // Only the 33 wall pixels in rows 284 to 316 are missing from the frame. The cycle's own trail
    // lay inside the square and went with them.
    EXPECT_EQ(screen.countNonZero(), 2560u - 33u);
}

TEST_F(ExplosionTest, ParticlesFlyTwentyFiveFramesThenTheOddOnesStay) {
    auto explosion = blast(400, 300);
    // Velocities: 60 draws after re-seeding with 2, x before y per particle.
    Random expected;
    expected.seed(2);
    for (int i = 0; i < 30; ++i) {
        // A draw lies in 0 to 32767, so a velocity lies in -16383 to 16384, counted in 1/32768
        // pixel per frame.
        EXPECT_EQ(explosion->velocityX[i], expected.draw() - 16383) << i;
        EXPECT_EQ(explosion->velocityY[i], expected.draw() - 16383) << i;
    }
    for (int32_t frame = 1; frame <= 25; ++frame) {
        ASSERT_EQ(explosion->update(), 0);
        std::set<std::pair<int32_t, int32_t>> current;
        for (const Explosion::Particle& p : explosion->particles) current.insert({p.x, p.y});
        // Nothing of the previous frame is left: every lit pixel is a particle's
        // present one. (A particle erasing its old pixel may blank one that an
        // earlier particle has just drawn; the last one drawn always shows.)
        for (int32_t y = 0; y < 600; ++y) {
            for (int32_t x = 0; x < screen.display.pitch; ++x) {
                if (screen.at(x, y) != 0) {
                    EXPECT_EQ(screen.at(x, y), kColour);
                    EXPECT_EQ(current.count({x, y}), 1u) << x << "," << y << " frame " << frame;
                }
            }
        }
        EXPECT_EQ(screen.at(explosion->particles[29].x, explosion->particles[29].y), kColour);
        // Each particle runs straight out from the centre.
        for (int i = 0; i < 30; ++i) {
            // The position is worked out from the centre for every frame, so rounding never adds
            // up. The shift rounds down: in frame 1 a velocity of -1 already gives -1 pixel, while
            // 1 gives 0.
            const int32_t x = 400 + ((explosion->velocityX[i] * frame) >> 15);
            const int32_t y = 300 + ((explosion->velocityY[i] * frame) >> 15);
            EXPECT_EQ(explosion->particles[i].x, x) << i;
            EXPECT_EQ(explosion->particles[i].y, y) << i;
        }
    }
    for (const Explosion::Particle& p : explosion->particles) {
        // The extremes after 25 frames: -16383 * 25 >> 15 = -13 and 16384 * 25 >> 15 = 12.
        EXPECT_GE(p.x, 400 - 13);
        EXPECT_LE(p.x, 400 + 12);
        EXPECT_GE(p.y, 300 - 13);
        EXPECT_LE(p.y, 300 + 12);
    }

    // Taken before the final update, because a particle's pixel may already have been blanked by a
    // later one erasing its old place.
    std::set<std::pair<int32_t, int32_t>> litBefore;
    for (const Explosion::Particle& p : explosion->particles) {
        if (screen.at(p.x, p.y) != 0) litBefore.insert({p.x, p.y});
    }
    EXPECT_EQ(explosion->update(), -1);
    std::set<std::pair<int32_t, int32_t>> even;
    for (int i = 0; i < 30; i += 2) even.insert({explosion->particles[i].x, explosion->particles[i].y});
    std::set<std::pair<int32_t, int32_t>> debris;
    for (int i = 1; i < 30; i += 2) {
        const auto at = std::make_pair(explosion->particles[i].x, explosion->particles[i].y);
        // The final update erases the even particles, so an odd one leaves debris only where no
        // even one shares its pixel and the pixel was still lit.
        if (even.count(at) == 0 && litBefore.count(at) == 1) debris.insert(at);
    }
    for (const auto& [x, y] : even) EXPECT_EQ(screen.at(x, y), 0);
    for (const auto& [x, y] : debris) EXPECT_EQ(screen.at(x, y), kColour);
    EXPECT_EQ(screen.countNonZero(), debris.size());
    EXPECT_GT(debris.size(), 0u);
}

TEST_F(ExplosionTest, ParticleThatWouldLeaveTheFieldStays) {
    auto explosion = blast(2, 300);
    int leftward = 0;
    for (int32_t frame = 1; frame <= 25; ++frame) {
        explosion->update();
        for (int i = 0; i < 30; ++i) {
            const Explosion::Particle& p = explosion->particles[i];
            EXPECT_TRUE(isInField(p.x, p.y));
            // Any leftward speed reaches column 1 at once; the whole move is refused.
            if (explosion->velocityX[i] < 0) {
                EXPECT_EQ(p.x, 2);
                EXPECT_EQ(p.y, 300);
                ++leftward;
            }
        }
    }
    // Without a leftward particle the checks in the loop would never have run.
    EXPECT_GT(leftward, 0);
    EXPECT_EQ(screen.at(2, 300), kColour);
    for (int32_t y = 0; y < 600; ++y) EXPECT_EQ(screen.at(1, y), 0);
}

TEST_F(ExplosionTest, CentreOutsideTheFieldWritesNothing) {
    const int32_t centres[][2] = {{-40, 300}, {400, 700}, {5000, -5000}, {INT32_MIN, INT32_MAX}};
    for (const auto& centre : centres) {
        SCOPED_TRACE(::testing::Message() << centre[0] << "," << centre[1]);
        auto explosion = blast(centre[0], centre[1]);
        // 25 frames of flight and the final update that erases particles.
        for (int frame = 1; frame <= 26; ++frame) explosion->update();
        EXPECT_EQ(screen.countNonZero(), 0u);
    }
}

TEST_F(ExplosionTest, EachExplosionReseedsWithTheNextSeed) {
    blast(400, 300);
    EXPECT_EQ(g_explosionSeed, 2);
    Random expected;
    expected.seed(2);
    // Two draws for each of the 30 particles.
    for (int i = 0; i < 60; ++i) expected.draw();
    EXPECT_EQ(g_random.state, expected.state);

    // An extra draw shifts the state, which the next blast must override.
    g_random.draw();
    blast(200, 200);
    EXPECT_EQ(g_explosionSeed, 3);
    expected.seed(3);
    for (int i = 0; i < 60; ++i) expected.draw();
    EXPECT_EQ(g_random.state, expected.state);
}

TEST_F(ExplosionTest, SameNumberOfExplosionsGivesTheSameDrawsAfterwards) {
    // Two histories that differ in everything but the count of explosions.
    auto history = [this](uint32_t start, int drawsBetween) {
        // Both histories restart the count at 1, so the second blast reseeds with 3 whatever was
        // drawn before it.
        g_explosionSeed = 1;
        g_random.seed(start);
        for (int i = 0; i < drawsBetween; ++i) g_random.draw();
        blast(100, 100);
        for (int i = 0; i < drawsBetween * 3; ++i) g_random.draw();
        blast(600, 400);
        std::vector<int32_t> next;
        for (int i = 0; i < 20; ++i) next.push_back(g_random.draw());
        return next;
    };
    EXPECT_EQ(history(5, 3), history(123456, 17));
    EXPECT_EQ(g_explosionSeed, 3);
}

}  // namespace
