// Join codes and phone tokens come from the system's secure source: a
// guessable one would let anyone on the network take a seat.
#include <sys/random.h>

#include <cerrno>
#include <cstdlib>

#include "platform/phones.h"

namespace platform {

void secureRandom(uint8_t* bytes, size_t size) {
    size_t filled = 0;
    while (filled < size) {
        const ssize_t got = getrandom(bytes + filled, size - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            // Without a secure source there is no safe code to show.
            std::abort();
        }
        filled += static_cast<size_t>(got);
    }
}

}  // namespace platform
