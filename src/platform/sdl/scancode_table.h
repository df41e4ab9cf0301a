// The one translation from SDL's scancodes (USB key positions) to the
// DirectInput scan codes the game stores and tests.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <span>

namespace sdl {

struct ScancodeMapping {
    SDL_Scancode scancode;
    uint8_t code;
};

// Every SDL scancode that has a DirectInput code; each SDL scancode once.
std::span<const ScancodeMapping> scancodeMappings();

// The DirectInput code of a key, 0 for keys without one.
uint8_t directInputCode(SDL_Scancode scancode);

}  // namespace sdl
