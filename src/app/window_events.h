// The main thread's share of the running game: window events.
#pragma once

#include "platform/platform.h"

// Focus changes: a loss pauses play and lowers the priority; a return raises
// it and resumes a round that the loss paused, and nothing else.
void handleWindowEvent(platform::WindowEvent event);
// Pumps window events until a close is requested, then shuts the game down.
void runMessageLoop();
