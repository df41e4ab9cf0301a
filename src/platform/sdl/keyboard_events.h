// The main thread's side of the keyboard: feeds SDL's key and focus events
// into the state the frame thread reads.
#pragma once

#include <SDL.h>

namespace sdl {

void keyboardKeyEvent(SDL_Scancode scancode, bool down);
// Every key reads as up and the next read reports the input as lost.
void keyboardFocusLost();

}  // namespace sdl
