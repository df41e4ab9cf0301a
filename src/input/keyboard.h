// The keyboard device: one read per poll, edge detection, and the one
// key-handler slot through which every screen receives its keys.
#pragma once

#include <atomic>
#include <cstdint>

#include "input/key_state.h"

class Keyboard {
public:
    int32_t deviceOpen = 0;  // the platform keyboard source is held
    char statusText[48] = {};
    int32_t lastResult = 0;
    std::atomic<KeyHandler> keyHandler{nullptr};
    int32_t setUpDone = 0;
    KeyState keys = {};
    // Called in every poll after the devices are read, before the edge
    // step, with the whole raw state: keys from elsewhere (other machines)
    // are mixed in here. nullptr: none.
    void (*mixIn)(uint8_t state[kKeyCodeCount]) = nullptr;

    Keyboard() = default;
    ~Keyboard();
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    void setUp();
    void release();
    void poll();
    int32_t readState();
    void reacquire();
    // A plain store; the new handler runs from the next poll on.
    void install(KeyHandler handler) { keyHandler.store(handler, std::memory_order_release); }
};

extern Keyboard* g_keyboard;
