// The floor under a phone's delay on one machine: a small write over a
// loopback TCP connection to a thread waiting in poll(), as the phone
// server's thread waits, with nothing of the server in between.
#pragma once

#include <vector>

namespace measure {

// Delays in ms, sorted, from each write to the waiting thread's wake; the
// writes come as the taps do, every fourth poll period at an even place in
// it. Empty when no connection can be made.
std::vector<double> loopbackFloor(int writes);

}  // namespace measure
