// The keyboard of the headless platform: each read is filled by the test's
// script and the keys it set down; set-up steps and re-acquires can be made
// to fail, and a focus loss can be injected from any thread.
#include <array>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/headless/headless.h"
#include "platform/headless/module_reset.h"
#include "platform/platform.h"

namespace {

// Size of stepFailure, which is indexed by the numeric value of a step, so a step's value must
// stay below 5.
constexpr size_t kStepCount = 5;

struct KeyboardState {
    // Shared, so that a read can go on running its copy of the script while setKeyScript installs
    // another.
    std::shared_ptr<headless::KeyScript> script;
    std::array<uint8_t, 256> down{};
    std::array<uint8_t, 256> latched{};  // set down by keyDown since the last successful read
    std::array<int32_t, kStepCount> stepFailure{};
    std::vector<platform::KeyboardStep> stepsRun;
    // Set by whichever set-up step succeeds; keyboardAcquire fails without it.
    bool held = false;
    bool acquired = false;
    // A loss waiting to be reported: the next read takes it, reports it once and drops the
    // acquisition.
    bool inputLost = false;
    bool grabAsked = false;
    uint64_t reads = 0;
    uint64_t acquires = 0;
    uint64_t releases = 0;
};

std::mutex g_mutex;
KeyboardState g_state;

size_t indexOf(platform::KeyboardStep step) { return static_cast<size_t>(step); }

bool validScanCode(int scanCode) { return scanCode >= 0 && scanCode < 256; }

}  // namespace

namespace platform {

// The step is noted before its scripted failure is looked up, so stepsRun also lists failed steps.
// A failure code stays in force until it is set back to kOk or the keyboard is reset.
int32_t keyboardSetUpStep(KeyboardStep step) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_state.stepsRun.push_back(step);
    const int32_t failure = g_state.stepFailure[indexOf(step)];
    if (failure != kOk) return failure;
    g_state.held = true;
    if (step == KeyboardStep::acquire) {
        g_state.acquired = true;
        g_state.inputLost = false;
    }
    return kOk;
}

// After a loss the first read returns kInputLost and later ones kNotAcquired until the keyboard is
// acquired again. The buffer is zeroed first, so a failed read leaves all keys up.
int32_t keyboardRead(uint8_t state[256]) {
    std::memset(state, 0, 256);
    std::shared_ptr<headless::KeyScript> script;
    uint64_t readIndex = 0;
    std::array<uint8_t, 256> down{};
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // Failed reads count too, so the indices a script sees can have gaps.
        readIndex = g_state.reads++;
        if (g_state.inputLost) {
            g_state.inputLost = false;
            g_state.acquired = false;
            return kInputLost;
        }
        if (!g_state.acquired) return kNotAcquired;
        script = g_state.script;
        // A key pressed and let go between two reads still shows once: after keyDown(30) and
        // keyUp(30), down is 0 but latched is 0x80, so this read reports 0x80 and the next one 0.
        for (size_t i = 0; i < 256; ++i) down[i] = g_state.down[i] | g_state.latched[i];
        g_state.latched.fill(0);
    }
    // The script runs outside the lock so it may call keyDown, loseInput, ...
    if (script) (*script)(readIndex, state);
    // Merged after the script, which therefore cannot clear a key held by keyDown. A keyDown made
    // by the script itself shows from the next read on, because down was copied before the script
    // ran.
    for (size_t i = 0; i < 256; ++i) state[i] |= down[i];
    return kOk;
}

// Shares its scripted failure with the acquire set-up step, but leaves a pending loss in place, so
// the next read still reports it.
int32_t keyboardAcquire() {
    std::lock_guard<std::mutex> lock(g_mutex);
    ++g_state.acquires;
    const int32_t failure = g_state.stepFailure[indexOf(KeyboardStep::acquire)];
    if (failure != kOk) return failure;
    if (!g_state.held) return kFailed;
    g_state.acquired = true;
    return kOk;
}

void keyboardRelease() {
    std::lock_guard<std::mutex> lock(g_mutex);
    ++g_state.releases;
    g_state.held = false;
    g_state.acquired = false;
    g_state.inputLost = false;
}

void keyboardGrab(bool grab) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_state.grabAsked = grab;
}

}  // namespace platform

namespace headless {

bool keyboardGrabAsked() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_state.grabAsked;
}

void setKeyScript(KeyScript script) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_state.script = script ? std::make_shared<KeyScript>(std::move(script)) : nullptr;
}

void keyDown(int scanCode) {
    if (!validScanCode(scanCode)) return;
    std::lock_guard<std::mutex> lock(g_mutex);
    g_state.down[static_cast<size_t>(scanCode)] = 0x80;
    g_state.latched[static_cast<size_t>(scanCode)] = 0x80;
}

// Leaves latched alone, so a press not yet read is still seen by the next successful read.
void keyUp(int scanCode) {
    if (!validScanCode(scanCode)) return;
    std::lock_guard<std::mutex> lock(g_mutex);
    g_state.down[static_cast<size_t>(scanCode)] = 0;
}

void releaseAllKeys() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_state.down.fill(0);
}

uint64_t keyboardReads() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_state.reads;
}

uint64_t keyboardAcquires() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_state.acquires;
}

void loseInput() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_state.inputLost = true;
}

void failKeyboardStep(platform::KeyboardStep step, int32_t code) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_state.stepFailure[indexOf(step)] = code;
}

const std::vector<platform::KeyboardStep>& keyboardStepsRun() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_state.stepsRun;
}

bool keyboardHeld() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_state.held;
}

uint64_t keyboardReleases() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_state.releases;
}

namespace detail {

void resetKeyboard() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_state = KeyboardState{};
}

}  // namespace detail
}  // namespace headless
