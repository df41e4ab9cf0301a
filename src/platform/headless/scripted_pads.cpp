// The gamepads of the headless platform: inputs a test sets down and up by
// their key codes; a pad that is "unplugged" reads as all up but keeps what
// was set, as a real pad keeps its number.
#include <array>
#include <cstring>
#include <mutex>

#include "platform/headless/headless.h"
#include "platform/headless/module_reset.h"
#include "platform/platform.h"

namespace {

struct PadState {
    std::array<uint8_t, platform::kPadCodeCount> down{};
    std::array<bool, platform::kPadCount> unplugged{};
    uint64_t reads = 0;
};

std::mutex g_mutex;
PadState g_state;

bool validPadCode(int code) { return code >= platform::kPadCodeBase && code < platform::kPadCodeBase + platform::kPadCodeCount; }

size_t slotOf(int code) { return static_cast<size_t>(code - platform::kPadCodeBase); }

}  // namespace

namespace platform {

void padRead(uint8_t state[kPadCodeCount]) {
    std::lock_guard<std::mutex> lock(g_mutex);
    ++g_state.reads;
    std::memcpy(state, g_state.down.data(), kPadCodeCount);
    for (int pad = 0; pad < kPadCount; ++pad) {
        if (g_state.unplugged[static_cast<size_t>(pad)]) std::memset(state + pad * kPadInputs, 0, kPadInputs);
    }
}

}  // namespace platform

namespace headless {

void padDown(int code) {
    if (!validPadCode(code)) return;
    std::lock_guard<std::mutex> lock(g_mutex);
    g_state.down[slotOf(code)] = 0x80;
}

void padUp(int code) {
    if (!validPadCode(code)) return;
    std::lock_guard<std::mutex> lock(g_mutex);
    g_state.down[slotOf(code)] = 0;
}

void padPlugged(int padNumber, bool plugged) {
    if (padNumber < 1 || padNumber > platform::kPadCount) return;
    std::lock_guard<std::mutex> lock(g_mutex);
    g_state.unplugged[static_cast<size_t>(padNumber - 1)] = !plugged;
}

uint64_t padReads() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_state.reads;
}

namespace detail {

void resetPads() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_state = PadState{};
}

}  // namespace detail
}  // namespace headless
