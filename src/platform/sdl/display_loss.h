// The display going away for good: the X server ends, or the window is
// killed from outside (which closes our connection to the server).
#pragma once

namespace sdl {

// Main thread, once the window exists. From now on a broken connection to
// the display ends the process at once with status 1 after "brask: lost the
// display" on standard error. Nothing can be shown or cleaned up through a
// dead connection, and an ordinary exit would run the static destructors
// (X calls among them) and free what the frame thread is still using, so the
// process ends without either. Does nothing on drivers other than X11.
void watchForDisplayLoss();

}  // namespace sdl
