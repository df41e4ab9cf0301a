// The sound of the headless platform: calls are recorded, nothing is played.
#include <mutex>
#include <string>

#include "platform/headless/headless.h"
#include "platform/headless/module_reset.h"
#include "platform/platform.h"

namespace {

std::mutex g_mutex;
std::vector<std::string> g_calls;

void record(std::string call) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_calls.push_back(std::move(call));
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

namespace detail {

void resetSound() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_calls.clear();
}

}  // namespace detail
}  // namespace headless
