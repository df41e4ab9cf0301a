// The vertical blank of the headless platform: a virtual 60 Hz clock that
// returns at once. Time is kept in sixtieths of a millisecond so that blanks
// (1000/60 ms each) and whole-millisecond waits add up exactly.
#include <atomic>
#include <memory>
#include <mutex>

#include "platform/headless/headless.h"
#include "platform/headless/module_reset.h"
#include "platform/platform.h"

namespace {

constexpr uint64_t kUnitsPerMillisecond = 60;
constexpr uint64_t kUnitsPerBlank = 1000;

std::atomic<uint64_t> g_blanks{0};
std::atomic<uint64_t> g_units{0};

using BlankHook = std::function<void(uint64_t)>;
std::mutex g_hookMutex;
std::shared_ptr<BlankHook> g_blankHook;

std::shared_ptr<BlankHook> currentHook() {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    return g_blankHook;
}

}  // namespace

namespace platform {

void waitVerticalBlank() {
    g_units.fetch_add(kUnitsPerBlank);
    const uint64_t blanks = g_blanks.fetch_add(1) + 1;
    // The hook runs outside the lock so it may install another hook.
    if (auto hook = currentHook()) (*hook)(blanks);
}

}  // namespace platform

namespace headless {

uint64_t verticalBlanks() { return g_blanks.load(); }
uint64_t virtualMilliseconds() { return g_units.load() / kUnitsPerMillisecond; }

void onVerticalBlank(std::function<void(uint64_t)> hook) {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    g_blankHook = hook ? std::make_shared<BlankHook>(std::move(hook)) : nullptr;
}

namespace detail {

void advanceMilliseconds(uint64_t milliseconds) { g_units.fetch_add(milliseconds * kUnitsPerMillisecond); }

void resetClock() {
    g_blanks.store(0);
    g_units.store(0);
    onVerticalBlank(nullptr);
}

}  // namespace detail
}  // namespace headless
