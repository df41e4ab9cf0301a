// What the other SDL devices need to know about the one game window.
#pragma once

#include <SDL.h>

namespace sdl {

// The game window, or nullptr before windowCreate and after windowDestroy.
// Main thread.
SDL_Window* window();

// Any thread: true between windowCreate and windowDestroy.
bool windowExists();

// Any thread. Wakes windowNextEvent because a frame waits to be shown; does
// nothing while a wake-up is already on its way or there is no window.
void wakeForFrame();

}  // namespace sdl
