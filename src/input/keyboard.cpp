// The keyboard device: set-up through the platform's keyboard source, one
// read per poll with a single re-acquire after lost input, and the edge step
// that turns the raw state into the keys that went down since the last poll.
#include "input/keyboard.h"

#include <cstdio>
#include <cstring>

#include "platform/phones.h"
#include "platform/platform.h"

Keyboard* g_keyboard = nullptr;

namespace {

struct SetUpStep {
    platform::KeyboardStep step;
    const char* failureText;
};

constexpr SetUpStep kSetUpSteps[] = {
    {platform::KeyboardStep::createInput, "Could not create Direct Input Object"},
    {platform::KeyboardStep::openDevice, "Could not open Keyboard Device"},
    {platform::KeyboardStep::setDataFormat, "Could not set Data Format"},
    {platform::KeyboardStep::setCooperativeLevel, "Could not set Cooperat. Level for Keyboard"},
    {platform::KeyboardStep::acquire, "Could not acquire Keyboard"},
};

}  // namespace

Keyboard::~Keyboard() { release(); }

void Keyboard::setUp() {
    if (setUpDone != 0) release();
    setUpDone = 1;
    // The event buffer size the original asked for has no counterpart in a
    // state-reading source, so there is no step for it.
    for (const SetUpStep& s : kSetUpSteps) {
        lastResult = platform::keyboardSetUpStep(s.step);
        if (lastResult != platform::kOk) {
            std::snprintf(statusText, sizeof statusText, "%s", s.failureText);
            return;
        }
        deviceOpen = 1;
    }
    lastResult = platform::kOk;
}

void Keyboard::release() {
    if (deviceOpen == 0) return;
    platform::keyboardRelease();
    deviceOpen = 0;
}

int32_t Keyboard::readState() {
    lastResult = platform::keyboardRead(keys.pressed);
    if (lastResult == platform::kInputLost) {
        reacquire();
        lastResult = platform::keyboardRead(keys.pressed);
    }
    return lastResult;
}

void Keyboard::reacquire() { lastResult = platform::keyboardAcquire(); }

void Keyboard::poll() {
    readState();
    platform::padRead(keys.pressed + platform::kPadCodeBase);
    // Codes no source reads in this poll are up.
    std::memset(keys.pressed + kLocalCodeCount, 0, kKeyCodeCount - kLocalCodeCount);
    // The phones' touches, latched like the pads' buttons.
    static_assert(platform::kPhoneInputCount == kPhoneCodeCount);
    platform::phoneRead(keys.pressed + kPhoneCodeBase);
    if (mixIn != nullptr) mixIn(keys.pressed);
    // Whatever the read's result: a key counts once, in the poll that first
    // sees it down after a poll that saw it up.
    for (int code = 0; code < kKeyCodeCount; ++code) {
        const uint8_t raw = keys.pressed[code];
        keys.pressed[code] = static_cast<uint8_t>(raw & ~keys.held[code]);
        keys.held[code] = raw;
    }
    // Read once: a handler that installs another one during this call hands
    // over from the next poll on.
    const KeyHandler handler = keyHandler.load(std::memory_order_acquire);
    if (handler != nullptr) handler(keys);
}
