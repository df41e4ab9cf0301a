// A replay file is input from anyone: whatever it holds, the check refuses
// it with a reason or plays it to an end, never reading outside it.
#include <cstdint>
#include <cstdio>

#include "app/replay_check.h"
#include "fuzz_support.h"
#include "game/replay_format.h"

namespace {

std::FILE* g_sink = nullptr;
constexpr uint32_t kFuzzPlayFrames = 20000;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::enterScratchFolder("replay");
    g_sink = std::fopen("/dev/null", "w");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A few idle-run bytes can ask for a million play frames, seconds each
    // under the sanitizers: such streams are parsed only, not played.
    Replay replay;
    if (parseReplay(data, size, replay) == nullptr && replay.playFrames > kFuzzPlayFrames) return 0;
    fuzz::check(fuzz::writeFile("input.rpl", data, size), "the input is written");
    const int status = checkReplay("input.rpl", g_sink, g_sink);
    fuzz::check(status == kReplayMatches || status == kReplayDiffers || status == kReplayInvalid, "a known status");
    return 0;
}
