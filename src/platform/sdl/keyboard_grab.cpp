// The keyboard grab: while a round is played full screen, the desktop's own
// shortcuts (Ctrl+Alt+Left switches workspaces on many desktops, and those
// are seat 1's and seat 2's default keys) must reach the game as keys.
#include "platform/sdl/keyboard_grab.h"

#include <atomic>

#include <SDL.h>

#include "platform/platform.h"
#include "platform/sdl/window.h"

namespace {

// Written by the frame thread, read by the main thread.
std::atomic<bool> s_asked{false};
// Main thread only.
bool s_fullScreen = false;
bool s_focused = false;
bool s_grabbed = false;

void grab(bool on) {
    if (on == s_grabbed) return;
    s_grabbed = on;
    if (SDL_Window* window = sdl::window()) SDL_SetWindowKeyboardGrab(window, on ? SDL_TRUE : SDL_FALSE);
}

}  // namespace

namespace sdl {

void keyboardGrabWindowCreated(bool fullScreen, bool focused) {
    s_fullScreen = fullScreen;
    s_focused = focused;
    s_grabbed = false;
    keyboardGrabApply();
}

void keyboardGrabFocusChanged(bool focused) {
    s_focused = focused;
    keyboardGrabApply();
}

void keyboardGrabApply() { grab(s_asked.load() && s_fullScreen && s_focused); }

void keyboardGrabWindowDestroyed() {
    grab(false);
    s_asked.store(false);
    s_fullScreen = false;
    s_focused = false;
}

}  // namespace sdl

namespace platform {

void keyboardGrab(bool grab) {
    // The main thread grabs on its next turn; the wake-up makes that turn come
    // now rather than at the next frame or timeout.
    if (s_asked.exchange(grab) != grab) sdl::wakeForFrame();
}

}  // namespace platform
