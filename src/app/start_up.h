// Start-up and shutdown of the game on the main thread.
#pragma once

#include <cstdint>

// Sets up devices, pictures, roster and menu and starts the frame thread.
// false when the keyboard or display could not be set up; the close has
// then been requested and failureText/failureCode say why.
bool startUp();
void shutDown();
void requestClose();

extern char g_failureText[64];
extern int32_t g_failureCode;
