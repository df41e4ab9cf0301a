// The sound of the headless platform: calls are recorded, nothing is played;
// a sound lasts as long as the test says, on the virtual clock. The round
// sounds' cues are recorded as they are posted.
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
uint64_t g_soundMilliseconds = 0;
std::vector<platform::SoundCue> g_cues;
uint64_t g_silences = 0;
std::vector<std::string> g_cueFiles;

// How often a playing sound asks whether to stop early, in virtual time.
constexpr uint64_t kAskEvery = 5;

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

void soundPlaySync(const char* fileName, int32_t limitMilliseconds, bool (*stopEarly)()) {
    record(std::string("play ") + (fileName != nullptr ? fileName : ""));
    uint64_t left;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        left = g_soundMilliseconds;
    }
    if (limitMilliseconds >= 0 && uint64_t(limitMilliseconds) < left) left = uint64_t(limitMilliseconds);
    while (left > 0) {
        const uint64_t step = left < kAskEvery ? left : kAskEvery;
        headless::detail::advanceMilliseconds(step);
        left -= step;
        if (stopEarly != nullptr && stopEarly()) return;
    }
}
void soundStop() { record("stop"); }

void soundCuesOpen(const char* const fileNames[kSoundCueCount]) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_cueFiles.clear();
    for (int32_t cue = 0; cue < kSoundCueCount; ++cue) g_cueFiles.emplace_back(fileNames[cue] != nullptr ? fileNames[cue] : "");
}

void soundCuePost(SoundCue cue) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_cues.push_back(cue);
}

void soundCuesSilence() {
    std::lock_guard<std::mutex> lock(g_mutex);
    ++g_silences;
}

void soundCuesClose() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_cueFiles.clear();
}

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

const std::vector<platform::SoundCue>& soundCues() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_cues;
}

void clearSoundCues() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_cues.clear();
}

uint64_t soundCueSilences() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_silences;
}

const std::vector<std::string>& soundCueFiles() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_cueFiles;
}

void setSoundLength(uint64_t milliseconds) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_soundMilliseconds = milliseconds;
}

namespace detail {

void resetSound() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_soundMilliseconds = 0;
    g_calls.clear();
    g_hook = nullptr;
    g_cues.clear();
    g_silences = 0;
    g_cueFiles.clear();
}

}  // namespace detail
}  // namespace headless
