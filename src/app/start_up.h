// Start-up and shutdown of the game on the main thread.
#pragma once

#include <cstdint>
#include <thread>

// Once the window is open: starts the start-up work that can run while the
// rest of it does (the text face), on threads of its own.
void prepareStartUp();
// Sets up devices, pictures, roster and menu and starts the frame thread.
// false when the keyboard or display could not be set up; the close has
// then been requested and failureText/failureCode say why. With a replay
// file the game shows that replay over the menu and ends after it.
// beforeFrames, when given, runs just before the frame thread starts.
bool startUp(const char* replayFile = nullptr, void (*beforeFrames)() = nullptr);
// Takes the window off the screen, stops the frame thread, plays the closing
// sound to its end (three seconds at most, cut short by a second close
// request), then releases the display, the keyboard and the window, and
// shows the cursor again.
void shutDown();

extern char g_failureText[64];
extern int32_t g_failureCode;
extern std::thread g_frameThread;
