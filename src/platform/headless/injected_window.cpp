// The window of the headless platform: events are injected by the test (or
// by windowRequestClose from any thread) and delivered in order; cursor and
// priority are only recorded.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>

#include "platform/headless/headless.h"
#include "platform/headless/module_reset.h"
#include "platform/platform.h"

namespace {

// How long windowNextEvent waits for an event before it reports none, so a
// main loop over it neither spins nor stalls a test.
constexpr auto kEventWait = std::chrono::milliseconds(5);

// The defaults are the state after a reset. The mutex and the condition variable stay outside,
// since neither can be assigned and resetWindow replaces the whole struct.
struct WindowState {
    std::deque<platform::WindowEvent> events;
    bool exists = false;
    bool shown = false;
    bool failCreate = false;
    std::string createFailure;
    platform::WindowOptions options;
    bool cursorVisible = true;
    bool highPriority = false;
};

std::mutex g_mutex;
std::condition_variable g_eventQueued;
WindowState g_state;

// Notifies after the lock is dropped, so a woken waiter need not block again on the mutex.
void queue(platform::WindowEvent event) {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_state.events.push_back(event);
    }
    g_eventQueued.notify_all();
}

}  // namespace

namespace platform {

bool windowCreate(const WindowOptions& options) {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Kept even when creation fails, so windowOptions shows the last request either way.
    g_state.options = options;
    if (g_state.failCreate) {
        g_state.createFailure = "window creation made to fail";
        return false;
    }
    g_state.createFailure.clear();
    g_state.exists = true;
    g_state.shown = true;
    return true;
}

// The lock covers only the taking of the pointer. The text belongs to g_state, so the pointer
// holds only until the next windowCreate or resetWindow; it is empty unless the last creation
// failed.
const char* windowCreateFailure() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_state.createFailure.c_str();
}

WindowEvent windowNextEvent() {
    std::unique_lock<std::mutex> lock(g_mutex);
    // The wait gives up the mutex, which lets queue add an event meanwhile. The predicate is
    // tested before sleeping and after each wake-up, so an event already queued returns at once
    // and a spurious wake-up is not taken for one.
    if (!g_eventQueued.wait_for(lock, kEventWait, [] { return !g_state.events.empty(); })) return WindowEvent::none;
    const WindowEvent event = g_state.events.front();
    g_state.events.pop_front();
    return event;
}

WindowEvent windowPollEvent() {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_state.events.empty()) return WindowEvent::none;
    const WindowEvent event = g_state.events.front();
    g_state.events.pop_front();
    return event;
}

// Takes its turn behind events already queued, and leaves the window existing and shown until the
// main loop acts on it.
void windowRequestClose() { queue(WindowEvent::closeRequested); }

void windowHide() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_state.shown = false;
}

// Events still queued outlive the window and are delivered by later calls; only resetWindow drops
// them unread.
void windowDestroy() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_state.exists = false;
    g_state.shown = false;
}

void cursorShow(bool visible) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_state.cursorVisible = visible;
}

void setHighPriority(bool high) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_state.highPriority = high;
}

}  // namespace platform

namespace headless {

void injectWindowEvent(platform::WindowEvent event) { queue(event); }

// Holds for every later windowCreate until turned off or reset; a window that already exists is
// not affected.
void failWindowCreate(bool fail) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_state.failCreate = fail;
}

bool windowExists() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_state.exists;
}

bool windowShown() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_state.shown;
}

// Returns a copy made under the lock, so a later windowCreate cannot change what the caller holds.
platform::WindowOptions windowOptions() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_state.options;
}

bool cursorVisible() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_state.cursorVisible;
}

bool highPriority() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_state.highPriority;
}

namespace detail {

void resetWindow() {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Drops queued events and an injected creation failure as well. A thread waiting in
    // windowNextEvent is not woken; it finds the queue empty and times out as usual.
    g_state = WindowState{};
}

}  // namespace detail
}  // namespace headless
