// --host and --join on the main thread: the link is made (and a joining game
// admitted) before the window opens, so a wrong code or an unreachable host
// is said on the terminal at once.
#pragma once

#include <cstdint>

struct NetworkOptions {
    bool host = false;
    bool join = false;
    uint16_t port = 8961;
    bool portGiven = false;
    const char* target = nullptr;  // ADDRESS[:PORT]
    const char* code = nullptr;
};

// 0 when the game may go on (alone, hosting or admitted), else the exit
// status, with the reason printed.
int startNetwork(const NetworkOptions& options);
// Just before the frame thread starts.
void networkBeforeFrames();
// After the frame thread has ended.
void stopNetwork();
// The machine number a joining game was given (0 when not joined).
int joinedMachine();
