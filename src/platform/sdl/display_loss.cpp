#include "platform/sdl/display_loss.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>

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
    // The X library SDL talks through is already loaded: take its handler
    // setter from it, rather than binding the game to a library of its own.
    void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (x11 == nullptr) return;
    using SetHandler = XIOErrorHandler (*)(XIOErrorHandler);
    const auto setHandler = reinterpret_cast<SetHandler>(dlsym(x11, "XSetIOErrorHandler"));
    if (setHandler != nullptr) setHandler(onConnectionLost);
    dlclose(x11);
}

}  // namespace sdl
