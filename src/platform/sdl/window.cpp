// The game window and the main thread's event loop.
#include "platform/sdl/window.h"

#include <algorithm>
#include <atomic>
#include <string>

#include "platform/platform.h"
#include "platform/sdl/display_loss.h"
#include "platform/sdl/event_wait.h"
#include "platform/sdl/gamepad_events.h"
#include "platform/sdl/hang_up.h"
#include "platform/sdl/keyboard_events.h"
#include "platform/sdl/keyboard_grab.h"
#include "platform/sdl/screen.h"
#include "platform/sdl/video_start.h"
#include "platform/sdl/sdl_handles.h"
#include "platform/sdl/window_manager.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
// How long windowNextEvent waits before it reports that nothing happened.
constexpr int kWaitMilliseconds = 100;

struct WindowState {
    sdl::Subsystem video;
    sdl::WindowHandle window;
    Uint32 windowId = 0;
};

WindowState& windowState() {
    static WindowState state;
    return state;
}

std::atomic<bool> s_exists{false};
// Main thread: why the last windowCreate failed.
std::string s_createFailure;
std::atomic<bool> s_closeRequested{false};
std::atomic<bool> s_frameWakePending{false};
// Our two event types: a frame is waiting, and a close was requested.
std::atomic<Uint32> s_frameEvent{0};
std::atomic<Uint32> s_closeEvent{0};

void setHints() {
    SDL_SetHint(SDL_HINT_APP_NAME, "brask");
    // A closed window is reported once, as a window event; SDL_QUIT then only
    // comes from the system or a signal.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // Ctrl+C and SIGTERM must close the game like the window's close button:
    // SDL's handler only raises a flag that the next event pump turns into
    // SDL_QUIT, which is safe inside a signal handler.
    SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "0", SDL_HINT_OVERRIDE);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // The frame thread has SDL read the pads for each of its reads. Read on
    // the event pump instead, SDL would wake this thread every millisecond
    // while any pad is plugged in, on every screen.
    SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
}

bool isInvisibleDriver(const char* driver) {
    return SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0 ||
           SDL_strcasecmp(driver, "evdev") == 0;
}

// SDL falls back to its invisible drivers when no display can be reached;
// the game would then run unseen. Only a caller that asks for one by name
// (the tests) gets it.
bool invisibleDriverNotAskedFor() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr) return true;
    if (!isInvisibleDriver(driver)) return false;
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    return asked == nullptr || SDL_strcasestr(asked, driver) == nullptr;
}

// SDL says nothing when it falls back to an invisible driver; ask each
// driver that could show a window for its own reason.
std::string whyNoVisibleDriver() {
    const char* display = SDL_getenv("DISPLAY");
    std::string why = display != nullptr && display[0] != '\0' ? std::string("no display at DISPLAY=") + display
                                                                : std::string("no display (DISPLAY is not set)");
    std::string reasons;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* driver = SDL_GetVideoDriver(i);
        if (driver == nullptr || isInvisibleDriver(driver)) continue;
        if (SDL_VideoInit(driver) == 0) {
            SDL_VideoQuit();
            continue;
        }
        reasons += (reasons.empty() ? "" : ", ") + std::string(SDL_GetError());
    }
    return reasons.empty() ? why : why + " - " + reasons;
}

// Records why windowCreate failed, gives up the video subsystem and fails.
bool createFailed(std::string why) {
    s_createFailure = std::move(why);
    windowState().video.reset();
    return false;
}

bool pushEvent(Uint32 type) {
    if (type == 0) return false;
    SDL_Event event = {};
    event.type = type;
    if (SDL_PushEvent(&event) <= 0) return false;
    sdl::eventWake();
    return true;
}

// Below 800 x 600 the picture can only be shrunk, which blurs trails; the
// window never gets smaller than that unless the screen itself is.
void keepWholePixels(SDL_Window* window) {
    SDL_Rect usable = {0, 0, kWidth, kHeight};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || (usable.w >= kWidth && usable.h >= kHeight)) {
        SDL_SetWindowMinimumSize(window, kWidth, kHeight);
        return;
    }
    // A small screen: the largest window of the game's shape that fits.
    const int width = std::min(usable.w, usable.h * kWidth / kHeight);
    const int height = width * kHeight / kWidth;
    SDL_SetWindowMinimumSize(window, width, height);
    SDL_SetWindowSize(window, width, height);
    SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

platform::WindowEvent handleWindowEvent(const SDL_WindowEvent& event) {
    if (event.windowID != windowState().windowId) return platform::WindowEvent::none;
    switch (event.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
        sdl::keyboardGrabFocusChanged(false);
        sdl::keyboardFocusLost();
        sdl::padsFocusLost();
        return platform::WindowEvent::focusLost;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        sdl::keyboardGrabFocusChanged(true);
        return platform::WindowEvent::focusGained;
    case SDL_WINDOWEVENT_CLOSE:
        return platform::WindowEvent::closeRequested;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
        sdl::screenRedraw();
        return platform::WindowEvent::none;
    default:
        return platform::WindowEvent::none;
    }
}

platform::WindowEvent handleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        return platform::WindowEvent::closeRequested;
    case SDL_WINDOWEVENT:
        return handleWindowEvent(event.window);
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (event.key.repeat == 0) sdl::keyboardKeyEvent(event.key.keysym.scancode, event.type == SDL_KEYDOWN);
        return platform::WindowEvent::none;
    case SDL_RENDER_TARGETS_RESET:
        sdl::screenRecreate(false);
        return platform::WindowEvent::none;
    case SDL_RENDER_DEVICE_RESET:
        sdl::screenRecreate(true);
        return platform::WindowEvent::none;
    default:
        if (sdl::padEvent(event)) return platform::WindowEvent::none;
        break;
    }
    if (event.type == s_frameEvent.load()) {
        s_frameWakePending.store(false);
        sdl::screenShowNewest();
    } else if (event.type == s_closeEvent.load() && s_closeRequested.exchange(false)) {
        return platform::WindowEvent::closeRequested;
    }
    return platform::WindowEvent::none;
}

// Events until one matters, waiting up to waitMilliseconds for the first
// (0: not at all).
platform::WindowEvent nextEvent(int waitMilliseconds) {
    if (s_closeRequested.exchange(false) || sdl::hangUpTaken()) return platform::WindowEvent::closeRequested;
    if (!sdl::windowExists()) {
        // Still a wait, so a caller's loop never spins.
        SDL_Delay(static_cast<Uint32>(waitMilliseconds));
        return platform::WindowEvent::none;
    }
    sdl::screenShowNewest();
    sdl::keyboardGrabApply();
    SDL_Event event;
    bool got = waitMilliseconds > 0 ? sdl::eventWait(event, waitMilliseconds) : SDL_PollEvent(&event) != 0;
    while (got) {
        const platform::WindowEvent result = handleEvent(event);
        if (result != platform::WindowEvent::none) return result;
        got = SDL_PollEvent(&event) != 0;
    }
    return platform::WindowEvent::none;
}

}  // namespace

namespace sdl {

SDL_Window* window() { return windowState().window.get(); }

bool windowExists() { return s_exists.load(std::memory_order_acquire); }

void wakeForFrame() {
    if (!windowExists() || s_frameWakePending.exchange(true)) return;
    // A full queue must not leave the flag set for good: the loop also looks
    // for frames on every turn.
    if (!pushEvent(s_frameEvent.load())) s_frameWakePending.store(false);
}

}  // namespace sdl

namespace platform {

bool windowCreate(const WindowOptions& options) {
    WindowState& state = windowState();
    if (state.window) {
        s_createFailure = "the game window is already open";
        return false;
    }
    s_createFailure.clear();
    setHints();
    state.video = sdl::startVideo();
    if (!state.video) return createFailed(SDL_GetError());
    if (invisibleDriverNotAskedFor()) {
        state.video.reset();
        return createFailed(whyNoVisibleDriver());
    }
    const Uint32 firstEvent = SDL_RegisterEvents(2);
    if (firstEvent == static_cast<Uint32>(-1)) return createFailed(SDL_GetError());
    s_frameEvent.store(firstEvent);
    s_closeEvent.store(firstEvent + 1);

    SDL_Rect place = {static_cast<int>(SDL_WINDOWPOS_CENTERED), static_cast<int>(SDL_WINDOWPOS_CENTERED), kWidth,
                      kHeight};
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE;
    if (!options.windowed) {
        // Made hidden, so full screen can be asked for before it shows.
        flags = SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
        SDL_Rect desktop;
        if (SDL_GetDisplayBounds(0, &desktop) == 0) place = desktop;
    }
    state.window.reset(SDL_CreateWindow("brask", place.x, place.y, place.w, place.h, flags));
    if (!state.window) return createFailed(SDL_GetError());
    if (options.windowed) keepWholePixels(state.window.get());
    if (!options.windowed) {
        // Full screen is the window manager's job. Where there is none the
        // window already covers the whole desktop, and asking would only
        // wait for an answer that never comes.
        if (sdl::windowManagerRunning(state.window.get()))
            SDL_SetWindowFullscreen(state.window.get(), SDL_WINDOW_FULLSCREEN_DESKTOP);
        SDL_ShowWindow(state.window.get());
    }
    state.windowId = SDL_GetWindowID(state.window.get());
    sdl::keyboardGrabWindowCreated(!options.windowed,
                                   (SDL_GetWindowFlags(state.window.get()) & SDL_WINDOW_INPUT_FOCUS) != 0);
    sdl::watchForDisplayLoss();
    sdl::hangUpCloses();
    // Keys are read as positions only; no input method may swallow them.
    SDL_StopTextInput();
    sdl::padsOpen();
    sdl::eventWaitOpen(state.window.get());
    s_frameWakePending.store(false);
    s_exists.store(true, std::memory_order_release);
    return true;
}

const char* windowCreateFailure() { return s_createFailure.c_str(); }

WindowEvent windowNextEvent() { return nextEvent(kWaitMilliseconds); }

WindowEvent windowPollEvent() { return nextEvent(0); }


void windowRequestClose() {
    s_closeRequested.store(true);
    if (sdl::windowExists()) pushEvent(s_closeEvent.load());
}

void windowHide() {
    WindowState& state = windowState();
    if (state.window) SDL_HideWindow(state.window.get());
}

void windowDestroy() {
    WindowState& state = windowState();
    s_exists.store(false, std::memory_order_release);
    sdl::keyboardGrabWindowDestroyed();
    // The renderer must go before the window it draws into.
    displayRelease();
    keyboardRelease();
    sdl::padsClose();
    sdl::eventWaitClose();
    state.window.reset();
    state.windowId = 0;
    state.video.reset();
    s_frameEvent.store(0);
    s_closeEvent.store(0);
}

void cursorShow(bool visible) {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace platform
