// The keyboard source: a 256-byte DirectInput-style state kept by the main
// thread from SDL's key events and read as a snapshot by the frame thread.
// A key that goes down is latched until the next read, so a tap shorter than
// a refresh still reads as down once.
#include <cstring>
#include <mutex>

#include "platform/platform.h"
#include "platform/sdl/keyboard_events.h"
#include "platform/sdl/scancode_table.h"
#include "platform/sdl/window.h"

namespace {

constexpr uint8_t kDown = 0x80;

struct KeyboardState {
    std::mutex mutex;
    uint8_t keys[256] = {};
    uint8_t latched[256] = {};  // went down since the last read
    bool open = false;       // the set-up steps up to acquire have run
    bool acquired = false;
    bool inputLost = false;  // the next read reports kInputLost
};

KeyboardState& keyboardState() {
    static KeyboardState state;
    return state;
}

}  // namespace

namespace sdl {

void keyboardKeyEvent(SDL_Scancode scancode, bool down) {
    const uint8_t code = directInputCode(scancode);
    if (code == 0) return;
    KeyboardState& state = keyboardState();
    std::lock_guard lock(state.mutex);
    state.keys[code] = down ? kDown : 0;
    if (down) state.latched[code] = kDown;
}

void keyboardFocusLost() {
    // Keys released while another window has the focus never reach us, so
    // nothing may stay down (no stuck Alt after Alt-Tab).
    KeyboardState& state = keyboardState();
    std::lock_guard lock(state.mutex);
    std::memset(state.keys, 0, sizeof state.keys);
    std::memset(state.latched, 0, sizeof state.latched);
    if (state.acquired) state.inputLost = true;
}

}  // namespace sdl

namespace platform {

int32_t keyboardSetUpStep(KeyboardStep step) {
    // Keys arrive as events of the game window; without it there is no input.
    if (!sdl::windowExists()) return kFailed;
    KeyboardState& state = keyboardState();
    std::lock_guard lock(state.mutex);
    switch (step) {
    case KeyboardStep::createInput:
        state.open = true;
        return kOk;
    case KeyboardStep::openDevice:
    case KeyboardStep::setDataFormat:
    case KeyboardStep::setCooperativeLevel:
        return state.open ? kOk : kFailed;
    case KeyboardStep::acquire:
        if (!state.open) return kFailed;
        state.acquired = true;
        state.inputLost = false;
        return kOk;
    }
    return kFailed;
}

int32_t keyboardRead(uint8_t state[256]) {
    KeyboardState& keyboard = keyboardState();
    std::lock_guard lock(keyboard.mutex);
    if (keyboard.inputLost) {
        keyboard.inputLost = false;
        keyboard.acquired = false;
        std::memset(state, 0, 256);
        return kInputLost;
    }
    if (!keyboard.acquired) {
        std::memset(state, 0, 256);
        return kNotAcquired;
    }
    for (int code = 0; code < 256; ++code) state[code] = keyboard.keys[code] | keyboard.latched[code];
    std::memset(keyboard.latched, 0, sizeof keyboard.latched);
    return kOk;
}

int32_t keyboardAcquire() {
    KeyboardState& state = keyboardState();
    std::lock_guard lock(state.mutex);
    if (!state.open) return kFailed;
    // Granted even while another window has the focus: no keys arrive then,
    // and the game must not lose its keyboard for good after an Alt-Tab.
    state.acquired = true;
    return kOk;
}

void keyboardRelease() {
    KeyboardState& state = keyboardState();
    std::lock_guard lock(state.mutex);
    state.open = false;
    state.acquired = false;
    state.inputLost = false;
    std::memset(state.keys, 0, sizeof state.keys);
    std::memset(state.latched, 0, sizeof state.latched);
}

}  // namespace platform
