// Which half-made link a listening host lets go first when its peer table
// runs short: plain arithmetic on the moments handshakes began, kept apart
// from ENet so the choice can be tested without sockets.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// How long ago since was at now, on a millisecond clock that wraps at 2^32.
// A moment a little ahead of now (a handshake stamped now | 1 within this
// very millisecond) is 1 ms old, never the 49 days an unsigned difference
// would make of it.
uint32_t handshakeAge(uint32_t now, uint32_t since);

// The place whose handshake began longest ago and has had at least grace ms
// to finish; since[i] is 0 for a place without a handshake. count when none
// is due.
size_t overdueHandshake(const uint32_t* since, size_t count, uint32_t now, uint32_t grace);

}  // namespace platform
