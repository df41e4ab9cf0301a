// The auto-reset event of the headless platform. A wait never blocks: a set
// event is taken at once; otherwise the test's hook runs (it may set the
// event "during" the wait), and a wait that still finds it unset times out
// at once and moves the virtual clock on by its time-out.
#include <memory>
#include <mutex>

#include "platform/headless/headless.h"
#include "platform/headless/module_reset.h"
#include "platform/platform.h"

namespace platform {

struct Event {
    std::mutex mutex;
    bool signalled = false;
};

}  // namespace platform

namespace {

using WaitHook = std::function<void()>;

std::mutex g_mutex;
std::shared_ptr<WaitHook> g_waitHook;
uint64_t g_waits = 0;

// Takes the signal if it is there: the auto-reset.
bool take(platform::Event* event) {
    std::lock_guard<std::mutex> lock(event->mutex);
    const bool was = event->signalled;
    event->signalled = false;
    return was;
}

}  // namespace

namespace platform {

Event* eventCreate() { return new Event; }

void eventSet(Event* event) {
    if (event == nullptr) return;
    std::lock_guard<std::mutex> lock(event->mutex);
    event->signalled = true;
}

void eventReset(Event* event) {
    if (event == nullptr) return;
    std::lock_guard<std::mutex> lock(event->mutex);
    event->signalled = false;
}

bool eventWait(Event* event, int32_t milliseconds) {
    std::shared_ptr<WaitHook> hook;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        ++g_waits;
        hook = g_waitHook;
    }
    if (event == nullptr) return false;
    if (take(event)) return true;
    if (hook) (*hook)();
    if (take(event)) return true;
    if (milliseconds > 0) headless::detail::advanceMilliseconds(static_cast<uint64_t>(milliseconds));
    return false;
}

void eventDestroy(Event* event) { delete event; }

}  // namespace platform

namespace headless {

void onEventWait(std::function<void()> hook) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_waitHook = hook ? std::make_shared<WaitHook>(std::move(hook)) : nullptr;
}

uint64_t eventWaits() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_waits;
}

namespace detail {

void resetEvents() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_waitHook = nullptr;
    g_waits = 0;
}

}  // namespace detail
}  // namespace headless
