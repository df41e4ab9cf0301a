// The auto-reset event: set wakes one wait, or the next one, then clears.
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/platform.h"

namespace platform {

struct Event {
    std::mutex mutex;
    std::condition_variable changed;
    // Guarded by mutex. A flag, not a count: two sets before a wait release only one wait.
    bool signalled = false;
};

Event* eventCreate() { return new Event; }

void eventSet(Event* event) {
    if (event == nullptr) return;
    {
        std::lock_guard lock(event->mutex);
        event->signalled = true;
    }
    event->changed.notify_one();
}

void eventReset(Event* event) {
    if (event == nullptr) return;
    std::lock_guard lock(event->mutex);
    event->signalled = false;
}

bool eventWait(Event* event, int32_t milliseconds) {
    if (event == nullptr) return false;
    std::unique_lock lock(event->mutex);
    // A negative timeout becomes 0, a poll rather than an endless wait. The deadline is fixed
    // once, so spurious wakes cannot extend it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds < 0 ? 0 : milliseconds);
    if (!event->changed.wait_until(lock, deadline, [event] { return event->signalled; })) return false;
    // Still under the lock that saw the flag, so two waiters cannot both take one set.
    event->signalled = false;
    return true;
}

// No thread may still be waiting on it; null does nothing.
void eventDestroy(Event* event) { delete event; }

}  // namespace platform
