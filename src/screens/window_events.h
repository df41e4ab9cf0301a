// Window focus against the running game: the main thread's focus changes,
// and where the frame thread's round start meets them.
#pragma once

#include "platform/platform.h"

// Focus changes: a loss pauses play and lowers the priority; a return raises
// it and resumes a round that the loss paused, and nothing else.
void handleWindowEvent(platform::WindowEvent event);
// Any thread: the window has lost the focus and not got it back.
bool windowFocusAway();

// Frame thread: a round's start. From the first call to the second a focus
// loss holds the new round still; the second enables play unless the focus
// went away meanwhile and has not come back, in which case the focus return
// lets the cycles go.
void roundStartBegins();
void roundStartEnds();
