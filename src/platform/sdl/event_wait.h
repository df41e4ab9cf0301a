// The main thread's wait for its next event. On X11 it sleeps on the display
// connection and a wake-up descriptor of its own: SDL's wait would have every
// frame the frame thread hands over woken through a round trip to the X
// server. Elsewhere SDL's own wait.
#pragma once

#include <SDL.h>

namespace sdl {

// With the window: finds its display connection (on X11) and makes the
// wake-up descriptor (once); closed before the window goes.
void eventWaitOpen(SDL_Window* window);
void eventWaitClose();

// Any thread, after queueing an event for the main thread: ends its wait.
void eventWake();

// Main thread. Like SDL_WaitEventTimeout: true with the next event, false
// when none came within waitMilliseconds.
bool eventWait(SDL_Event& event, int waitMilliseconds);

}  // namespace sdl
