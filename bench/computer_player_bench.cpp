// One computer decision in open and in crowded surroundings. A frame has at
// most ten of them next to the frame's other work.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "effects/random.h"
#include "game/player.h"

namespace {

struct Field {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(1024 * 600, 0);
    Player seat{pixels.data(), 1024, 4};

    explicit Field(int percent) {
        uint32_t state = 11;
        for (int32_t y = 2; y < 599; ++y) {
            for (int32_t x = 2; x < 799; ++x) {
                state = state * 1664525u + 1013904223u;
                if ((state >> 24) % 100 < static_cast<uint32_t>(percent)) pixels[y * 1024 + x] = 3;
            }
        }
        seat.x = 400;
        seat.y = 300;
        seat.direction = 1;
        seat.human = 0;
        pixels[300 * 1024 + 400] = 0;
    }
};

void thinkIn(benchmark::State& state, int percent) {
    Field field(percent);
    g_random.seed(1);
    for (auto _ : state) {
        field.seat.direction = 1;
        field.seat.think();
        benchmark::DoNotOptimize(field.seat.direction);
    }
}

void BM_ThinkOpen(benchmark::State& state) { thinkIn(state, 0); }
void BM_ThinkCrowded(benchmark::State& state) { thinkIn(state, 8); }

// Straight blocked and both sides open: every decision takes the second look,
// the most a decision can read.
void BM_ThinkUndecided(benchmark::State& state) {
    Field field(0);
    field.pixels[300 * 1024 + 401] = 3;
    field.seat.noise = 0;
    field.seat.hasteChance = 0;
    g_random.seed(1);
    for (auto _ : state) {
        field.seat.direction = 1;
        field.seat.think();
        benchmark::DoNotOptimize(field.seat.direction);
    }
}

}  // namespace

BENCHMARK(BM_ThinkOpen);
BENCHMARK(BM_ThinkCrowded);
BENCHMARK(BM_ThinkUndecided);
