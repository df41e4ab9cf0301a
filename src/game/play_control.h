// State shared by the main thread and the frame thread, and the only two
// ways to switch the movement of cycles off and on.
#pragma once

#include <atomic>
#include <cstdint>

namespace platform {
struct Event;
}

extern std::atomic<int32_t> g_running;
extern std::atomic<int32_t> g_playEnabled;
extern platform::Event* g_pacingEvent;

// Frame-thread game settings and state.
extern int32_t g_waitStates;
extern int32_t g_speed;
extern int32_t g_screen;

// true when this call changed the flag (and so made the event call).
bool pausePlay();
bool resumePlay();
