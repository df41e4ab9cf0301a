// Whether anything on this display manages windows. Asking for full screen
// where nothing answers makes SDL wait for the answer a tenth of a second.
#pragma once

#include <SDL.h>

namespace sdl {

// False only where the window is known to be on an X server without a
// window manager (a bare server, a kiosk, a virtual one for tests).
bool windowManagerRunning(SDL_Window* window);

}  // namespace sdl
