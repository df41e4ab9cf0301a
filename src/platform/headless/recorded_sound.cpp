// The sound of the headless platform: calls are recorded, nothing is played.
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/headless/headless.h"
#include "platform/headless/module_reset.h"
#include "platform/platform.h"

namespace {

std::mutex g_mutex;
std::vector<std::string> g_calls;
using SoundHook = std::function<void(const std::string&)>;
std::shared_ptr<SoundHook> g_hook;

void record(std::string call) {
    std::shared_ptr<SoundHook> hook;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_calls.push_back(call);
        hook = g_hook;
    }
    // Outside the lock, so the hook may read soundCalls.
    if (hook) (*hook)(call);
}

}  // namespace

namespace platform {

void soundPlaySync(const char* fileName) { record(std::string("play ") + (fileName != nullptr ? fileName : "")); }
void soundStop() { record("stop"); }

}  // namespace platform

namespace headless {

const std::vector<std::string>& soundCalls() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_calls;
}

void onSoundCall(std::function<void(const std::string& call)> hook) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_hook = hook ? std::make_shared<SoundHook>(std::move(hook)) : nullptr;
}

namespace detail {

void resetSound() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_calls.clear();
    g_hook = nullptr;
}

}  // namespace detail
}  // namespace headless
