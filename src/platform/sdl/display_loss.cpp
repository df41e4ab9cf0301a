#include "platform/sdl/display_loss.h"

#include <SDL.h>

#if defined(BRASK_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <unistd.h>

#include <atomic>
#define DISPLAY_LOSS_X11 1
#endif

#ifdef DISPLAY_LOSS_X11

namespace {

constexpr char kLostDisplay[] = "brask: lost the display\n";

// Both threads can meet the broken connection at once; one line is enough.
std::atomic<bool> s_reported{false};

// Xlib calls this on whichever thread found the connection broken, and
// exits the process itself if it returns; so it never returns. Only
// async-signal-safe calls: another thread may hold any lock right now.
int onConnectionLost(Display*) {
    if (!s_reported.exchange(true)) {
        const ssize_t written = write(STDERR_FILENO, kLostDisplay, sizeof kLostDisplay - 1);
        static_cast<void>(written);
    }
    _exit(1);
}

}  // namespace

namespace sdl {

void watchForDisplayLoss() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || SDL_strcasecmp(driver, "x11") != 0) return;
    // The handler is the X library's one for the whole process, the
    // connection SDL opened included.
    XSetIOErrorHandler(onConnectionLost);
}

}  // namespace sdl

#else

namespace sdl {

void watchForDisplayLoss() {}

}  // namespace sdl

#endif
