// SIGHUP (the terminal that started the game went away) closes the game
// like SIGTERM: SDL only turns SIGINT and SIGTERM into a close request.
#pragma once

namespace sdl {

// Main thread, at window creation. Leaves a SIGHUP that is ignored (nohup)
// or handled by someone else as it is.
void hangUpCloses();
// Any thread. True once for each SIGHUP since the last call.
bool hangUpTaken();

}  // namespace sdl
