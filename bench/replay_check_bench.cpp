// Replay check speed: the regression replays played again without a window,
// file read and parse included, in play frames per second. A round of three
// minutes at 60 Hz is 10,800 play frames.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "app/replay_check.h"
#include "screens/replay_run.h"

namespace {

void BM_ReplayCheck(benchmark::State& state, const char* name) {
    const std::string path = std::string(BRASK_REPLAY_DIR) + "/" + name;
    ReplayRun probe;
    if (probe.load(path.c_str()) != nullptr) {
        state.SkipWithError("no such replay");
        return;
    }
    std::FILE* sink = std::fopen("/dev/null", "w");
    int status = 0;
    for (auto _ : state) {
        status = checkReplay(path.c_str(), sink, sink);
        benchmark::DoNotOptimize(status);
    }
    std::fclose(sink);
    if (status != kReplayMatches) state.SkipWithError("the replay does not end as recorded");
    state.counters["play_frames_per_second"] = benchmark::Counter(
        static_cast<double>(probe.replay.playFrames) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK_CAPTURE(BM_ReplayCheck, ten_seats_computers, "ten_seats_computers.rpl")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReplayCheck, two_humans_escape, "two_humans_escape.rpl")->Unit(benchmark::kMillisecond);
