// Which half-made link a listening host lets go first when its peer table
// runs short: plain arithmetic on the moments handshakes began, kept apart
// from ENet so the choice can be tested without sockets.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// The place whose handshake began longest ago and has had at least grace ms
// to finish; since[i] is 0 for a place without a handshake. count when none
// is due. The clock counts milliseconds and wraps at 2^32.
size_t overdueHandshake(const uint32_t* since, size_t count, uint32_t now, uint32_t grace);

}  // namespace platform
