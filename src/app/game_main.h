// The whole run of the game from its command line: window, start-up, the
// message loop until the close, and the exit status.
#pragma once

// 0 after an ordinary close, --help or --version; 1 when the window or a device could
// not be set up (the reason on standard error); 2 for an unknown argument.
int runGame(int argc, char** argv);
