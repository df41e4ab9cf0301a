// The network boundary: datagram peers with a reliable channel and an
// unreliable one (ENet on the real network). The game's network rules talk
// only to a Transport; the headless platform has a virtual one (headless.h)
// with scripted delay, loss and reordering.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

struct NetEvent {
    enum class Kind { connected, received, disconnected };
    Kind kind = Kind::received;
    int32_t peer = -1;
    uint32_t address = 0;  // the peer's IPv4 address, host order (for limits per sender)
    uint8_t channel = 0;
    const uint8_t* data = nullptr;  // valid until the next call of next
    size_t size = 0;
};

// One endpoint. Only the thread that made it uses it.
struct Transport {
    void* self = nullptr;
    // The next event, waiting up to waitMilliseconds for one; false when none came.
    bool (*next)(void* self, NetEvent& event, int32_t waitMilliseconds) = nullptr;
    void (*send)(void* self, int32_t peer, uint8_t channel, const uint8_t* data, size_t size) = nullptr;
    // Ends the link to peer at once; no event follows for it.
    void (*drop)(void* self, int32_t peer) = nullptr;
    // Sends everything queued.
    void (*flush)(void* self) = nullptr;
    // A steady clock in milliseconds.
    uint32_t (*now)(void* self) = nullptr;
};

// Listens on port (all interfaces) for at most peerLimit peers at once, and
// answers the game's broadcast look-ups. nullptr, with failure set, when it
// cannot.
Transport* netListen(uint16_t port, int32_t peerLimit, std::string& failure);
// Starts connecting to host (a name or an address) on port; the connected
// event for peer 0 follows, or its disconnected event.
Transport* netConnect(const char* host, uint16_t port, std::string& failure);
// Tells the peers (when tellPeers) and closes.
void netClose(Transport* transport, bool tellPeers);

struct FoundHost {
    char address[64] = {};
    uint16_t port = 0;
};
// Asks the local network (a broadcast to port, or only target when given)
// for hosts and collects the answers for waitMilliseconds; the number found,
// at most max.
int32_t netFindHosts(uint16_t port, int32_t waitMilliseconds, FoundHost* hosts, int32_t max,
                     const char* target = nullptr);
// This machine's address on its local network, as others reach it; "" when unknown.
std::string netLocalAddress();
// A random number from the system's source, for codes and tokens.
uint64_t netRandom();

}  // namespace platform
