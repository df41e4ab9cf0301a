// The main thread's side of the keyboard grab: the frame thread asks
// (platform::keyboardGrab), the main thread grabs or lets go, and only while
// the window is full screen and has the focus.
#pragma once

namespace sdl {

// Main thread. A new window: full screen or not, and whether it has the focus.
void keyboardGrabWindowCreated(bool fullScreen, bool focused);
// Main thread, on the window's focus events: a loss lets go at once.
void keyboardGrabFocusChanged(bool focused);
// Main thread, on every turn of the event loop: grabs or lets go as asked.
void keyboardGrabApply();
// Main thread, before the window goes: lets go and forgets the window.
void keyboardGrabWindowDestroyed();

}  // namespace sdl
