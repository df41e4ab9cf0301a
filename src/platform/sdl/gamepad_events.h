// The main thread's side of the gamepads: opens and closes pads as SDL
// reports them. Their buttons, hats and sticks reach the state the frame
// thread reads while SDL reads the pads, in platform::padRead.
#pragma once

#include <SDL.h>

namespace sdl {

// With the window: starts and stops SDL's game controller subsystem. Pads
// plugged in before the start arrive as device events like later ones.
void padsOpen();
void padsClose();
// Takes a pad event (inputs were taken already when SDL made them); false
// for any other event.
bool padEvent(const SDL_Event& event);
// Every pad input reads as up, as for keys released in another window.
void padsFocusLost();

}  // namespace sdl
