// The network on ENet: one host per endpoint, channel 0 reliable, channel 1
// unreliable and sequenced; a broadcast look-up answered beside ENet's own
// datagrams on the same port.
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <enet/enet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include "platform/handshake_sweep.h"
#include "platform/network.h"

namespace platform {

namespace {

constexpr uint8_t kAsk[] = {'B', 'R', 'A', 'S', 'K', '?'};
constexpr uint8_t kAnswer[] = {'B', 'R', 'A', 'S', 'K', '!'};
constexpr size_t kChannels = 2;
// A listening host's peer table must keep a free place for a newcomer. A
// peer that asked to connect but never answered the host's reply (one
// datagram, no real link) holds its place until ENet gives up on it, seconds
// later; so when fewer than kSpareShare of the places are free, the oldest
// such half-made links go, once they have had kHandshakeGrace ms to finish
// (a real one takes a round trip).
constexpr size_t kSpareShare = 8;  // one place in eight kept free
constexpr enet_uint32 kHandshakeGrace = 250;
constexpr enet_uint32 kSweepEvery = 10;  // ms between looks at the table

// Endpoints are made and closed on several threads (a look-up beside a
// host, say); the library is started with the first and ended with the last.
std::mutex s_usersLock;
int s_users = 0;

bool enetUp() {
    std::lock_guard<std::mutex> hold(s_usersLock);
    if (s_users == 0 && enet_initialize() != 0) return false;
    ++s_users;
    return true;
}

void enetDown() {
    std::lock_guard<std::mutex> hold(s_usersLock);
    if (--s_users == 0) enet_deinitialize();
}

struct EnetEndpoint {
    Transport transport;
    ENetHost* host = nullptr;
    ENetPacket* held = nullptr;  // the packet whose bytes the last event handed out
    ENetPeer* server = nullptr;  // a joining endpoint's one peer
    bool listening = false;
    uint16_t port = 0;
    std::vector<enet_uint32> shakingSince;  // listening: per place, when its handshake began (0: none)
    enet_uint32 sweptAt = 0;
};

void sweepHandshakes(EnetEndpoint& e) {
    const enet_uint32 now = enet_time_get();
    if (now - e.sweptAt < kSweepEvery) return;
    e.sweptAt = now;
    const size_t count = e.host->peerCount;
    size_t free = 0;
    for (size_t i = 0; i < count; ++i) {
        const ENetPeerState state = e.host->peers[i].state;
        if (state == ENET_PEER_STATE_DISCONNECTED) ++free;
        if (state != ENET_PEER_STATE_ACKNOWLEDGING_CONNECT) e.shakingSince[i] = 0;
        else if (e.shakingSince[i] == 0) e.shakingSince[i] = now | 1;
    }
    const size_t spare = count / kSpareShare > 0 ? count / kSpareShare : 1;
    while (free < spare) {
        const size_t oldest = platform::overdueHandshake(e.shakingSince.data(), count, now, kHandshakeGrace);
        if (oldest == count) return;
        // The game never heard of it: no event is owed.
        enet_peer_reset(&e.host->peers[oldest]);
        e.shakingSince[oldest] = 0;
        ++free;
    }
}

// A look-up from the local network: answered here, never seen by ENet.
int ENET_CALLBACK answerLookUp(ENetHost* host, ENetEvent*) {
    if (host->receivedDataLength != sizeof kAsk || std::memcmp(host->receivedData, kAsk, sizeof kAsk) != 0) return 0;
    uint8_t answer[sizeof kAnswer + 2];
    std::memcpy(answer, kAnswer, sizeof kAnswer);
    answer[sizeof kAnswer] = static_cast<uint8_t>(host->address.port);
    answer[sizeof kAnswer + 1] = static_cast<uint8_t>(host->address.port >> 8);
    ENetBuffer buffer;
    buffer.data = answer;
    buffer.dataLength = sizeof answer;
    enet_socket_send(host->socket, &host->receivedAddress, &buffer, 1);
    return 1;
}

ENetPeer* peerAt(EnetEndpoint& e, int32_t peer) {
    if (!e.listening) return peer == 0 ? e.server : nullptr;
    if (peer < 0 || static_cast<size_t>(peer) >= e.host->peerCount) return nullptr;
    return &e.host->peers[peer];
}

bool nextEvent(void* self, NetEvent& out, int32_t waitMilliseconds) {
    EnetEndpoint& e = *static_cast<EnetEndpoint*>(self);
    if (e.held != nullptr) {
        enet_packet_destroy(e.held);
        e.held = nullptr;
    }
    if (e.listening) sweepHandshakes(e);
    ENetEvent event;
    const int got = enet_host_service(e.host, &event, waitMilliseconds < 0 ? 0 : static_cast<enet_uint32>(waitMilliseconds));
    if (got <= 0) return false;
    out.peer = e.listening ? static_cast<int32_t>(event.peer - e.host->peers) : 0;
    out.address = ntohl(event.peer->address.host);
    out.channel = event.channelID;
    out.data = nullptr;
    out.size = 0;
    switch (event.type) {
    case ENET_EVENT_TYPE_CONNECT:
        out.kind = NetEvent::Kind::connected;
        // The game decides for itself when a peer has gone quiet; ENet's
        // own limit only catches what the game missed.
        enet_peer_timeout(event.peer, 0, 2000, 4000);
        return true;
    case ENET_EVENT_TYPE_DISCONNECT:
        out.kind = NetEvent::Kind::disconnected;
        return true;
    case ENET_EVENT_TYPE_RECEIVE:
        out.kind = NetEvent::Kind::received;
        e.held = event.packet;
        out.data = event.packet->data;
        out.size = event.packet->dataLength;
        return true;
    default:
        return false;
    }
}

void sendTo(void* self, int32_t peer, uint8_t channel, const uint8_t* data, size_t size) {
    EnetEndpoint& e = *static_cast<EnetEndpoint*>(self);
    ENetPeer* to = peerAt(e, peer);
    if (to == nullptr || to->state != ENET_PEER_STATE_CONNECTED || channel >= kChannels) return;
    ENetPacket* packet = enet_packet_create(data, size, channel == 0 ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (packet == nullptr) return;
    if (enet_peer_send(to, channel, packet) != 0) enet_packet_destroy(packet);
}

void dropPeer(void* self, int32_t peer) {
    EnetEndpoint& e = *static_cast<EnetEndpoint*>(self);
    ENetPeer* to = peerAt(e, peer);
    if (to != nullptr && to->state != ENET_PEER_STATE_DISCONNECTED) enet_peer_disconnect_now(to, 0);
}

void flushAll(void* self) { enet_host_flush(static_cast<EnetEndpoint*>(self)->host); }

uint32_t clockNow(void*) { return enet_time_get(); }

EnetEndpoint* makeEndpoint() {
    EnetEndpoint* e = new EnetEndpoint;
    e->transport.self = e;
    e->transport.next = nextEvent;
    e->transport.send = sendTo;
    e->transport.drop = dropPeer;
    e->transport.flush = flushAll;
    e->transport.now = clockNow;
    return e;
}

}  // namespace

Transport* netListen(uint16_t port, int32_t peerLimit, std::string& failure) {
    if (!enetUp()) {
        failure = "the network library would not start";
        return nullptr;
    }
    ENetAddress address;
    address.host = ENET_HOST_ANY;
    address.port = port;
    ENetHost* host = enet_host_create(&address, static_cast<size_t>(peerLimit), kChannels, 0, 0);
    if (host == nullptr) {
        failure = "port " + std::to_string(port) + " cannot be opened (is another game hosting on it?)";
        enetDown();
        return nullptr;
    }
    host->intercept = answerLookUp;
    EnetEndpoint* e = makeEndpoint();
    e->host = host;
    e->listening = true;
    e->port = port;
    e->shakingSince.assign(host->peerCount, 0);
    return &e->transport;
}

Transport* netConnect(const char* hostName, uint16_t port, std::string& failure) {
    if (!enetUp()) {
        failure = "the network library would not start";
        return nullptr;
    }
    ENetAddress address;
    if (enet_address_set_host(&address, hostName) != 0) {
        failure = std::string("no such host: ") + hostName;
        enetDown();
        return nullptr;
    }
    address.port = port;
    ENetHost* host = enet_host_create(nullptr, 1, kChannels, 0, 0);
    if (host == nullptr) {
        failure = "no network socket could be opened";
        enetDown();
        return nullptr;
    }
    ENetPeer* server = enet_host_connect(host, &address, kChannels, 0);
    if (server == nullptr) {
        failure = "the connection could not be started";
        enet_host_destroy(host);
        enetDown();
        return nullptr;
    }
    EnetEndpoint* e = makeEndpoint();
    e->host = host;
    e->server = server;
    return &e->transport;
}

void netClose(Transport* transport, bool tellPeers) {
    if (transport == nullptr) return;
    EnetEndpoint* e = static_cast<EnetEndpoint*>(transport->self);
    if (e->held != nullptr) enet_packet_destroy(e->held);
    if (tellPeers) {
        // Whatever is queued (a goodbye) goes first; a short wait lets the
        // peers acknowledge it, and whoever does not hear it times out.
        size_t open = 0;
        for (size_t i = 0; i < e->host->peerCount; ++i) {
            if (e->host->peers[i].state != ENET_PEER_STATE_CONNECTED) continue;
            enet_peer_disconnect_later(&e->host->peers[i], 0);
            ++open;
        }
        const enet_uint32 until = enet_time_get() + 300;
        ENetEvent event;
        while (open > 0 && static_cast<int32_t>(until - enet_time_get()) > 0) {
            if (enet_host_service(e->host, &event, 10) <= 0) continue;
            if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
            if (event.type == ENET_EVENT_TYPE_DISCONNECT) --open;
        }
    }
    enet_host_destroy(e->host);
    delete e;
    enetDown();
}

int32_t netFindHosts(uint16_t port, int32_t waitMilliseconds, FoundHost* hosts, int32_t max, const char* target) {
    if (!enetUp()) return 0;
    int32_t found = 0;
    const ENetSocket socket = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    if (socket == ENET_SOCKET_NULL) {
        enetDown();
        return 0;
    }
    enet_socket_set_option(socket, ENET_SOCKOPT_BROADCAST, 1);
    enet_socket_set_option(socket, ENET_SOCKOPT_NONBLOCK, 1);
    ENetAddress to;
    to.host = ENET_HOST_BROADCAST;
    to.port = port;
    if (target != nullptr && enet_address_set_host_ip(&to, target) != 0) to.host = ENET_HOST_BROADCAST;
    ENetBuffer ask;
    ask.data = const_cast<uint8_t*>(kAsk);
    ask.dataLength = sizeof kAsk;
    enet_socket_send(socket, &to, &ask, 1);
    const enet_uint32 until = enet_time_get() + static_cast<enet_uint32>(waitMilliseconds);
    while (found < max) {
        const enet_uint32 now = enet_time_get();
        if (static_cast<int32_t>(until - now) <= 0) break;
        enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE;
        if (enet_socket_wait(socket, &condition, until - now) != 0 || (condition & ENET_SOCKET_WAIT_RECEIVE) == 0)
            continue;
        uint8_t answer[32];
        ENetBuffer buffer;
        buffer.data = answer;
        buffer.dataLength = sizeof answer;
        ENetAddress from;
        const int size = enet_socket_receive(socket, &from, &buffer, 1);
        if (size != static_cast<int>(sizeof kAnswer + 2) || std::memcmp(answer, kAnswer, sizeof kAnswer) != 0) continue;
        FoundHost host;
        enet_address_get_host_ip(&from, host.address, sizeof host.address);
        host.port = static_cast<uint16_t>(answer[sizeof kAnswer] | answer[sizeof kAnswer + 1] << 8);
        bool known = false;
        for (int32_t i = 0; i < found; ++i)
            known = known || (std::strcmp(hosts[i].address, host.address) == 0 && hosts[i].port == host.port);
        if (!known) hosts[found++] = host;
    }
    enet_socket_destroy(socket);
    enetDown();
    return found;
}

std::string netLocalAddress() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return "";
    std::string address;
    for (ifaddrs* i = list; i != nullptr && address.empty(); i = i->ifa_next) {
        if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_INET) continue;
        if ((i->ifa_flags & IFF_UP) == 0 || (i->ifa_flags & IFF_LOOPBACK) != 0) continue;
        char text[INET_ADDRSTRLEN] = {};
        const sockaddr_in* in = reinterpret_cast<const sockaddr_in*>(i->ifa_addr);
        if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text) != nullptr) address = text;
    }
    freeifaddrs(list);
    return address;
}

uint64_t netRandom() {
    std::random_device device;
    return static_cast<uint64_t>(device()) << 32 | device();
}

}  // namespace platform
