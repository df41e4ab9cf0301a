// Computer seats racing on a walled arena until every one is out: the
// computer player, the trail raster and the crash explosion together, with
// the generator's draws shared between them exactly as in a round.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "effects/explosion.h"
#include "effects/random.h"
#include "effects/wrap.h"
#include "game/player.h"
#include "support/buffer_display.h"

namespace {

// Drives Arena one frame at a time until no seat is alive and no explosion is left, and condenses
// the state after each frame into a FrameTrace. Two runs from one seed must give equal trace
// lists, while two different seeds must give different pictures. All seats draw from the global
// generator, so runArena seeds it before building an Arena, and the order of seats within a frame
// is part of the result.
constexpr int kSeats = 6;
constexpr int32_t kSpeed = 2;
constexpr int kFrameLimit = 200000;

// Depends on the order of the values, and the added constant makes even a zero value change a zero
// hash.
uint64_t mix(uint64_t hash, uint64_t value) {
    hash ^= value + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2);
    return hash * 0xFF51AFD7ED558CCDull;
}

struct FrameTrace {
    uint64_t buffer;
    uint64_t seats;
    // Generator state after the frame, so an extra draw shows up even when nothing visible has
    // changed yet.
    uint32_t random;
    bool operator==(const FrameTrace&) const = default;
};

struct RunResult {
    std::vector<FrameTrace> frames;
    int crashes = 0;
    int escapes = 0;
    int turns = 0;
};

class Arena {
public:
    // Declared first so that it is destroyed last, after the seats and explosions that were handed
    // its buffer.
    BufferDisplay screen{1024};
    std::unique_ptr<Player> seats[kSeats];
    std::unique_ptr<Explosion> explosions[kSeats];
    int32_t turnSums[kSeats] = {};

    Arena() {
        Display& display = screen.display;
        // drawTrail moves head along, so the four strokes join up: right to 770, down to 570, then
        // back left and up to (30, 30).
        int32_t head[2] = {30, 30};
        display.drawTrail(head, 1, kWallColour, 740);
        display.drawTrail(head, 2, kWallColour, 540);
        display.drawTrail(head, 3, kWallColour, 740);
        display.drawTrail(head, 0, kWallColour, 540);
        for (int s = 0; s < kSeats; ++s) {
            auto seat = std::make_unique<Player>(display.backBuffer, display.pitch, 4);
            const bool even = s % 2 == 0;
            seat->x = even ? 150 : 650;
            // An odd seat shares the row of the even seat before it, and the two head towards each
            // other: seats 2 and 3 both start at y = 160, at x = 150 and x = 650.
            seat->y = 70 + 45 * (even ? s : s - 1);
            seat->direction = even ? 1 : 3;
            seat->color = static_cast<uint8_t>(20 + 30 * s);
            seat->human = 0;
            seat->active = 1;
            seat->alive = 1;
            // Uneven balances, so the turn-balance rule is at work from the start.
            seat->rightTurns = 3 * s - 4;
            seat->leftTurns = 2 - s;
            // Seat 0 starts with -4 and 2, sum -2, and seat 5 with 11 and -3, sum 8. Turning may
            // shift the two balances but must keep their sum.
            turnSums[s] = wrapAdd(seat->rightTurns, seat->leftTurns);
            seats[s] = std::move(seat);
        }
    }

    bool running() const {
        for (int s = 0; s < kSeats; ++s) {
            // A seat that is out still counts while its explosion plays.
            if (seats[s]->alive || explosions[s]) return true;
        }
        return false;
    }

    // One frame of play, seat by seat: explosion, decision, move, hit.
    void frame(RunResult& result) {
        Display& display = screen.display;
        for (int s = 0; s < kSeats; ++s) {
            // Comes before the alive check because an explosion belongs to a seat that is already
            // out. One created further down gets its first update in the next frame.
            if (explosions[s] && explosions[s]->update() == -1) explosions[s].reset();
            Player& seat = *seats[s];
            if (!seat.alive) continue;
            const int32_t heading = seat.direction;
            seat.think();
            result.turns += seat.direction != heading;
            int32_t head[2] = {seat.x, seat.y};
            const int32_t hit = display.drawTrail(head, seat.direction, seat.color, kSpeed);
            // Written back before the hit is looked at, so the field test and the explosion use
            // the position where the move ended.
            seat.x = head[0];
            seat.y = head[1];
            if (hit == 0) continue;
            // Nothing here revives a seat, so each one is counted once, as a crash or as an
            // escape.
            seat.alive = 0;
            seat.mutate();
            if (isInField(seat.x, seat.y)) {
                explosions[s] = std::make_unique<Explosion>(display.backBuffer, display.pitch, seat.x, seat.y, seat.color);
                ++result.crashes;
            } else {
                seat.escaped = 1;
                ++result.escapes;
            }
        }
    }

    FrameTrace trace() const {
        uint64_t buffer = 0;
        const size_t words = screen.memory.size() / 8;
        for (size_t i = 0; i < words; ++i) {
            uint64_t word;
            std::memcpy(&word, screen.memory.data() + i * 8, sizeof word);
            // Adding the index keeps leading black words from leaving the hash at zero.
            buffer = (buffer ^ word) * 0x100000001B3ull + i;
        }
        uint64_t fields = 0;
        for (const auto& seat : seats) {
            const int32_t values[] = {seat->x, seat->y, seat->direction, seat->rightTurns, seat->leftTurns,
                                      seat->noise, seat->hasteChance, seat->hasteCooldown, seat->probeEndX,
                                      seat->probeEndY, seat->alive, seat->escaped};
            // The cast to 32 bits keeps negative values from being sign-extended into the upper
            // half.
            for (int32_t v : values) fields = mix(fields, static_cast<uint32_t>(v));
        }
        return {buffer, fields, g_random.state};
    }

    // Nothing outside the field is ever painted: rows and columns 0, the four
    // edge lines and the bytes past the row's width stay black.
    void expectOutsideFieldUntouched() {
        for (int32_t y = 0; y < 600; ++y) {
            for (int32_t x = 0; x < screen.display.pitch; ++x) {
                const bool outside = x <= 1 || x >= 799 || y <= 1 || y >= 599;
                if (outside && screen.at(x, y) != 0) {
                    ADD_FAILURE() << "painted outside the field at " << x << "," << y;
                    return;
                }
            }
        }
    }

    void expectTurnSumsKept() {
        for (int s = 0; s < kSeats; ++s) {
            EXPECT_EQ(wrapAdd(seats[s]->rightTurns, seats[s]->leftTurns), turnSums[s]) << "seat " << s;
        }
    }
};

RunResult runArena(uint32_t seed) {
    // Both globals outlive a run, so a second run repeats the first only if both are set again.
    g_random.seed(seed);
    g_explosionSeed = 1;
    Arena arena;
    RunResult result;
    for (int n = 0; n < kFrameLimit && arena.running(); ++n) {
        arena.frame(result);
        result.frames.push_back(arena.trace());
        arena.expectTurnSumsKept();
        // HasFailure covers the whole current test, so a failure in an earlier run also stops this
        // one after its first frame.
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_FALSE(arena.running()) << "the run did not end";
    arena.expectOutsideFieldUntouched();
    return result;
}

TEST(ArenaRun, ComputerSeatsRunReproduciblyInsideTheField) {
    const RunResult first = runArena(20240601);
    const RunResult second = runArena(20240601);
    // Must hold before the loop, which indexes both lists by the first one's length.
    ASSERT_EQ(first.frames.size(), second.frames.size());
    for (size_t n = 0; n < first.frames.size(); ++n) {
        ASSERT_EQ(first.frames[n], second.frames[n]) << "runs part at frame " << n;
    }
    EXPECT_EQ(first.crashes + first.escapes, kSeats);
    // With the turn count below, rules out a match between two runs in which nothing happened.
    EXPECT_GT(first.crashes, 0);
    EXPECT_GT(first.turns, 0);
}

TEST(ArenaRun, AnotherSeedTakesAnotherCourse) {
    // The runs above are the same because of the seed, not because the
    // decisions ignore the generator.
    const RunResult a = runArena(1);
    const RunResult b = runArena(2);
    // Only the picture hashes are compared, since the generator states could differ through the
    // seeds alone.
    std::vector<uint64_t> pictureA, pictureB;
    for (const FrameTrace& t : a.frames) pictureA.push_back(t.buffer);
    for (const FrameTrace& t : b.frames) pictureB.push_back(t.buffer);
    EXPECT_NE(pictureA, pictureB);
}

}  // namespace
