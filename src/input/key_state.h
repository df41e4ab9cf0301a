// The key-state block every key handler receives.
#pragma once

#include <cstdint>

#include "input/key_codes.h"
#include "platform/platform.h"

// Indexed by key code; bit 7 set means set.
struct KeyState {
    uint8_t pressed[kKeyCodeCount];  // went down since the previous poll
    uint8_t held[kKeyCodeCount];     // down now
};

using KeyHandler = void (*)(const KeyState& keys);

// A key value from a seat record may lie outside every key code (a foreign
// save file); such a key is never pressed and never indexes the block.
inline bool isPressed(const KeyState& keys, int32_t code) {
    return code >= 0 && code < kKeyCodeCount && (keys.pressed[code] & 0x80) != 0;
}

// START on any pad: the menus take it as SPACE, so a round can be started
// from the sofa.
inline bool padStartPressed(const KeyState& keys) {
    for (int32_t pad = 0; pad < platform::kPadCount; ++pad) {
        if (isPressed(keys, platform::kPadCodeBase + pad * platform::kPadInputs + platform::padInput::start)) return true;
    }
    return false;
}

inline bool isHeld(const KeyState& keys, int32_t scanCode) {
    return scanCode >= 0 && scanCode < 256 && (keys.held[scanCode] & 0x80) != 0;
}

// Two keys pressed as people press them: whichever goes down last completes
// the chord while the other is still down, whether that was long ago or in
// this same poll.
inline bool isChord(const KeyState& keys, int32_t first, int32_t second) {
    return (isPressed(keys, first) && isHeld(keys, second)) || (isPressed(keys, second) && isHeld(keys, first));
}

// A modifier and its key, in that order only: key goes down while modifier is
// already held, or in the same poll. A key still held from elsewhere (a
// dialog it opened, a seat's turn) plus a late modifier is no chord.
inline bool isModified(const KeyState& keys, int32_t modifier, int32_t code) {
    return isPressed(keys, code) && isHeld(keys, modifier);
}

// DirectInput scan codes the game's handlers test.
namespace key {
constexpr int32_t escape = 0x01;
constexpr int32_t digit1 = 0x02;
constexpr int32_t digit9 = 0x0A;
constexpr int32_t digit0 = 0x0B;
constexpr int32_t backspace = 0x0E;
constexpr int32_t tab = 0x0F;
constexpr int32_t r = 0x13;
constexpr int32_t t = 0x14;
constexpr int32_t p = 0x19;
constexpr int32_t returnKey = 0x1C;
constexpr int32_t leftControl = 0x1D;
constexpr int32_t s = 0x1F;
constexpr int32_t leftShift = 0x2A;
constexpr int32_t x = 0x2D;
constexpr int32_t m = 0x32;
constexpr int32_t rightShift = 0x36;
constexpr int32_t leftAlt = 0x38;
constexpr int32_t space = 0x39;
constexpr int32_t capital = 0x3A;
constexpr int32_t f1 = 0x3B;
constexpr int32_t f2 = 0x3C;
constexpr int32_t f3 = 0x3D;
constexpr int32_t f4 = 0x3E;
constexpr int32_t f5 = 0x3F;
constexpr int32_t f6 = 0x40;
constexpr int32_t f7 = 0x41;
constexpr int32_t f8 = 0x42;
constexpr int32_t f9 = 0x43;
constexpr int32_t f10 = 0x44;
constexpr int32_t rightAlt = 0xB8;
constexpr int32_t pause = 0xC5;
constexpr int32_t up = 0xC8;
constexpr int32_t down = 0xD0;
}  // namespace key
