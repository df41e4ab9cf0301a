// Brings up SDL's video subsystem without the set-up the game has no use for.
#pragma once

#include "platform/sdl/sdl_handles.h"

namespace sdl {

// Main thread, while no other thread runs. SDL_INIT_VIDEO, under the C
// locale: the game takes no text input (keys are read as positions), yet
// SDL opens an X input method, which under a UTF-8 locale first parses that
// locale's whole compose table, a good part of the start-up time. The
// environment's LC_ALL is as it was afterwards.
Subsystem startVideo();

}  // namespace sdl
