// The cost of the stronger computer levels' decisions. A MASTER decision
// should stay within 50 us, so ten MASTER seats take at most half a
// millisecond of a frame. The open arena is the worst case (the room flood
// runs its whole budget every time); the round measures decisions as they
// come, ten seats at a time.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "game/computer_level.h"
#include "game/level_match.h"
#include "game/look_ahead.h"
#include "game/player.h"
#include "effects/random.h"
#include "game/round.h"
#include "support/headless_game.h"
#include "video/arena.h"

namespace {

struct OpenArena {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(1024 * 600, 0);
    Player seat{pixels.data(), 1024, 4};

    OpenArena() {
        for (int32_t x = 30; x <= 770; ++x) pixels[30 * 1024 + x] = pixels[570 * 1024 + x] = 250;
        for (int32_t y = 30; y <= 570; ++y) pixels[y * 1024 + 30] = pixels[y * 1024 + 770] = 250;
        seat.x = 400;
        seat.y = 300;
        seat.human = 0;
        seat.alive = 1;
    }
};

void decideInOpenArena(benchmark::State& state, ComputerLevel level) {
    OpenArena arena;
    arena.seat.level = static_cast<uint8_t>(level);
    g_random.seed(1);
    for (auto _ : state) {
        arena.seat.direction = 1;
        arena.seat.decide(2);
        benchmark::DoNotOptimize(arena.seat.direction);
    }
}

void BM_HardDecisionOpen(benchmark::State& state) { decideInOpenArena(state, ComputerLevel::hard); }
void BM_MasterDecisionOpen(benchmark::State& state) { decideInOpenArena(state, ComputerLevel::master); }

// Ten MASTER seats playing rounds: one iteration is one frame's moves, a
// new round starting whenever one ends. The counter is per seat decision.
void BM_TenMasterSeatsFrame(benchmark::State& state) {
    startHeadlessGame();
    g_random.seed(7);
    auto newRound = [] {
        for (Player* player : g_players) {
            player->active = 1;
            player->human = 0;
            player->level = static_cast<uint8_t>(ComputerLevel::master);
        }
        setUpRoundSeats();
        drawEmptyArena();
    };
    newRound();
    int64_t decisions = 0;
    for (auto _ : state) {
        decisions += aliveCount;
        moveSeats();
        if (computerRoundOver()) {
            state.PauseTiming();
            newRound();
            state.ResumeTiming();
        }
    }
    state.counters["per_decision"] =
        benchmark::Counter(static_cast<double>(decisions), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    stopHeadlessGame();
}

}  // namespace

BENCHMARK(BM_HardDecisionOpen);
BENCHMARK(BM_MasterDecisionOpen);
BENCHMARK(BM_TenMasterSeatsFrame);
