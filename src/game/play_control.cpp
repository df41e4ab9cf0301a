#include "game/play_control.h"

#include "platform/platform.h"

std::atomic<int32_t> g_running{1};
std::atomic<int32_t> g_playEnabled{0};
platform::Event* g_pacingEvent = nullptr;

int32_t g_waitStates = 0;
int32_t g_speed = 2;
int32_t g_screen = 0;

// Both threads call these; one exchange decides who changed the flag, and only
// that caller touches the event. Before start-up has made the event (an early
// focus message) the flag alone changes.
bool pausePlay() {
    if (g_playEnabled.exchange(0) == 0) return false;
    if (g_pacingEvent != nullptr) platform::eventReset(g_pacingEvent);
    return true;
}

bool resumePlay() {
    if (g_playEnabled.exchange(1) != 0) return false;
    if (g_pacingEvent != nullptr) platform::eventSet(g_pacingEvent);
    return true;
}
