#include "platform/sdl/event_wait.h"

#include <SDL_syswm.h>

#include <atomic>

#if defined(BRASK_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11) && defined(__linux__)
#include <X11/Xlib.h>
#include <poll.h>
#include <sys/eventfd.h>

#include <cerrno>
#define EVENT_WAIT_OWN 1
#endif

namespace sdl {

#ifdef EVENT_WAIT_OWN

namespace {

Display* s_display = nullptr;  // main thread; null while SDL's own wait is used
// Made once and never closed: another thread may be waking the main thread
// while a window goes, and a closed number could be some other file's by then.
std::atomic<int> s_wakeFd{-1};

// SDL's next event, after it has taken what the connection holds.
bool takeEvent(SDL_Event& event) {
    SDL_PumpEvents();
    return SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
}

void drainWakes(int fd) {
    eventfd_t count = 0;
    while (eventfd_read(fd, &count) == 0) {
    }
}

}  // namespace

void eventWaitOpen(SDL_Window* window) {
    eventWaitClose();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return;
    if (s_wakeFd.load(std::memory_order_acquire) < 0) {
        const int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (fd < 0) return;
        s_wakeFd.store(fd, std::memory_order_release);
    }
    s_display = info.info.x11.display;
}

void eventWaitClose() { s_display = nullptr; }

void eventWake() {
    const int fd = s_wakeFd.load(std::memory_order_acquire);
    if (fd >= 0) eventfd_write(fd, 1);
}

bool eventWait(SDL_Event& event, int waitMilliseconds) {
    const int fd = s_wakeFd.load(std::memory_order_acquire);
    if (fd < 0 || s_display == nullptr) return SDL_WaitEventTimeout(&event, waitMilliseconds) != 0;
    const Uint64 deadline = SDL_GetTicks64() + static_cast<Uint64>(waitMilliseconds);
    for (;;) {
        // Wakes are taken before looking, so one that comes after the look
        // still ends the sleep below.
        drainWakes(fd);
        if (takeEvent(event)) return true;
        // Events Xlib read off the connection meanwhile (in a reply's wake)
        // would not wake the sleep.
        if (XEventsQueued(s_display, QueuedAlready) > 0) continue;
        const Uint64 now = SDL_GetTicks64();
        if (now >= deadline) return false;
        pollfd waits[2] = {{ConnectionNumber(s_display), POLLIN, 0}, {fd, POLLIN, 0}};
        if (poll(waits, 2, static_cast<int>(deadline - now)) < 0) {
            // A signal: the caller looks at what it may have asked for.
            if (errno == EINTR) return false;
            return SDL_WaitEventTimeout(&event, static_cast<int>(deadline - now)) != 0;
        }
    }
}

#else

void eventWaitOpen(SDL_Window*) {}
void eventWaitClose() {}
void eventWake() {}
bool eventWait(SDL_Event& event, int waitMilliseconds) { return SDL_WaitEventTimeout(&event, waitMilliseconds) != 0; }

#endif

}  // namespace sdl
