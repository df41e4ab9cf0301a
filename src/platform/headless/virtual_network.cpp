// The network of the headless platform: datagrams in memory, delivered by a
// clock the test advances, with the delay, jitter and loss it scripts.
#include <array>
#include <cstring>
#include <deque>
#include <vector>

#include "platform/headless/headless.h"

namespace headless {

namespace {

// One message under way. Connects and disconnects travel as datagrams too, so they meet the same
// delay as data.
struct Datagram {
    uint32_t deliverAt = 0;
    uint64_t order = 0;  // ties in deliverAt keep the sending order
    int32_t from = 0;
    platform::NetEvent::Kind kind = platform::NetEvent::Kind::received;
    uint8_t channel = 0;
    uint64_t sequence = 0;
    std::vector<uint8_t> bytes;
};

// One side of the network. Number 0 is the host, which can have many peers; the others joined it
// and have the host as their one peer.
struct Endpoint {
    VirtualNetwork::State* network = nullptr;
    int32_t number = 0;
    uint32_t address = 0;
    platform::Transport transport;
    std::vector<Datagram> inbox;
    // Owns what event.data points to, so that pointer holds until the next event is handed out to
    // this endpoint.
    std::vector<uint8_t> current;  // the bytes of the event last handed out
    LinkScript link;
    bool cut = false;
    bool gaveUp = false;  // a joining endpoint that dropped its link
    int32_t connectTries = 0;
    std::vector<uint8_t> linked;  // endpoint 0: which peers are connected
    int32_t linkedCount = 0;
    // Kept on the sending side and indexed by the receiver's number; numbers start at 1, so the 0
    // in delivered means nothing has arrived yet.
    std::vector<std::array<uint64_t, 4>> sent;       // per peer and channel: sequence numbers given
    std::vector<std::array<uint64_t, 4>> delivered;  // per sender and channel: newest sequence handed out
};

// Grows the list with zeroed entries up to index, so a peer not met before reads as not linked.
// Growing can move the entries, so references from earlier calls may dangle. The index must not be
// negative.
template <typename T>
T& at(std::vector<T>& list, int32_t index) {
    if (list.size() <= static_cast<size_t>(index)) list.resize(static_cast<size_t>(index) + 1);
    return list[static_cast<size_t>(index)];
}

}  // namespace

struct VirtualNetwork::State {
    // A deque, because adding at its end leaves existing elements in place, and each transport's
    // self points at its endpoint.
    std::deque<Endpoint> endpoints;
    uint32_t clock = 1;
    uint64_t order = 0;
    uint64_t datagrams = 0;
    uint32_t random = 12345;
    int32_t peerLimit = 0;  // peers the host holds at once; 0 for no limit

    // A linear congruential generator giving 0 to 32767. The fixed seed makes the same calls in
    // the same order produce the same losses and jitter.
    uint32_t draw() {
        random = random * 214013u + 2531011u;
        return (random >> 16) & 0x7FFF;
    }
    void post(Endpoint& from, int32_t toNumber, platform::NetEvent::Kind kind, uint8_t channel, const uint8_t* data,
              size_t size) {
        if (toNumber < 0 || static_cast<size_t>(toNumber) >= endpoints.size()) return;
        Endpoint& to = endpoints[static_cast<size_t>(toNumber)];
        // Checked at sending time: a cut on either side stops new datagrams, while those already
        // queued still arrive.
        if (from.cut || to.cut) return;
        // Counted before the loss is drawn, so lost datagrams are included.
        ++datagrams;
        // The link's script is the joining endpoint's, whichever way it goes.
        const LinkScript& link = from.number == 0 ? to.link : from.link;
        // Channel 0 and the connection events are reliable: they are not lost or jittered, only
        // held back.
        const bool reliable = channel == 0 || kind != platform::NetEvent::Kind::received;
        // With a loss of 0 no number is drawn, so an unscripted link does not shift the random
        // sequence for the others.
        if (!reliable && link.lossPercent > 0 && draw() % 100 < link.lossPercent) return;
        Datagram d;
        d.deliverAt = clock + link.delayMilliseconds;
        // With the clock at 100, a delay of 30 and a jitter of 10, delivery falls between 130 and
        // 140.
        if (!reliable && link.jitterMilliseconds > 0) d.deliverAt += draw() % (link.jitterMilliseconds + 1);
        // Loss on the reliable path shows as lateness: the datagram still arrives, after the time
        // a resend would take.
        if (reliable && kind == platform::NetEvent::Kind::received && link.reliableLossPercent > 0 &&
            draw() % 100 < link.reliableLossPercent)
            d.deliverAt += link.resendMilliseconds;
        // Numbers rise across the whole network. If an earlier reliable datagram is due at 150 and
        // this one at 130, this one is moved to 150 below, and its higher order keeps it second.
        d.order = ++order;
        // A reliable datagram never overtakes an earlier one of its link.
        if (reliable)
            for (const Datagram& earlier : to.inbox)
                if (earlier.from == from.number && earlier.deliverAt > d.deliverAt &&
                    (earlier.channel == 0 || earlier.kind != platform::NetEvent::Kind::received))
                    d.deliverAt = earlier.deliverAt;
        d.from = from.number;
        d.kind = kind;
        d.channel = channel;
        d.sequence = ++at(from.sent, toNumber)[channel & 3];
        d.bytes.assign(data, data + size);
        to.inbox.push_back(std::move(d));
    }
};

namespace {

// Requests a joining endpoint makes in all when the host stays full: the first and 19 repeats, 250
// ms apart.
constexpr int32_t kConnectTries = 20;
constexpr uint32_t kConnectRetry = 250;

int32_t peerNumber(const Endpoint& self, int32_t peer) { return self.number == 0 ? peer : 0; }

// Hands out the earliest datagram that is due, or returns false at once when none is; the last
// parameter is ignored. Datagrams that give the caller no event are swallowed and the search
// starts over.
bool nextEvent(void* self, platform::NetEvent& event, int32_t) {
    Endpoint& e = *static_cast<Endpoint*>(self);
    VirtualNetwork::State& net = *e.network;
    while (true) {
        size_t best = e.inbox.size();
        for (size_t i = 0; i < e.inbox.size(); ++i) {
            const Datagram& d = e.inbox[i];
            if (d.deliverAt > net.clock) continue;
            if (best == e.inbox.size() || d.deliverAt < e.inbox[best].deliverAt ||
                (d.deliverAt == e.inbox[best].deliverAt && d.order < e.inbox[best].order))
                best = i;
        }
        if (best == e.inbox.size()) return false;
        // Taken out before it is handled, because the repeat request posted below can grow this
        // same inbox and move its entries.
        Datagram d = std::move(e.inbox[best]);
        e.inbox.erase(e.inbox.begin() + static_cast<std::ptrdiff_t>(best));
        const int32_t peer = e.number == 0 ? d.from : 0;
        if (d.kind == platform::NetEvent::Kind::connected) {
            if (e.number == 0) {
                Endpoint& from = net.endpoints[static_cast<size_t>(d.from)];
                // A request from a side that has already dropped its link, or from a peer already
                // linked, must not count a second time.
                if (from.gaveUp || at(e.linked, peer)) continue;
                if (net.peerLimit > 0 && e.linkedCount >= net.peerLimit) {
                    // A full table ignores the request, as ENet does; the
                    // connecting side asks again a while later, for a while.
                    const size_t waiting = e.inbox.size();
                    if (++from.connectTries < kConnectTries) net.post(from, 0, d.kind, 0, nullptr, 0);
                    // post adds nothing when the link is cut, so the last entry is the repeat only
                    // if the inbox grew. Its time is then set to the retry interval instead of the
                    // link's delay.
                    if (e.inbox.size() > waiting) e.inbox.back().deliverAt = net.clock + kConnectRetry;
                    continue;
                }
                at(e.linked, peer) = 1;
                ++e.linkedCount;
                // The connecting side hears back once the host has it.
                net.post(e, d.from, platform::NetEvent::Kind::connected, 0, nullptr, 0);
            }
        } else if (e.number == 0 && !at(e.linked, peer)) {
            continue;  // from a peer the host dropped
        }
        // The peer is known to be linked here, as datagrams from others were skipped above, so the
        // count matches the flags.
        if (d.kind == platform::NetEvent::Kind::disconnected && e.number == 0) {
            at(e.linked, peer) = 0;
            --e.linkedCount;
        }
        if (d.kind == platform::NetEvent::Kind::received && d.channel != 0) {
            uint64_t& newest = at(e.delivered, d.from)[d.channel & 3];
            // On the other channels a late datagram is dropped: once number 7 is handed out,
            // number 5 is skipped.
            if (d.sequence < newest) continue;
            newest = d.sequence;
        }
        e.current = std::move(d.bytes);
        event.kind = d.kind;
        event.peer = peer;
        event.address = net.endpoints[static_cast<size_t>(d.from)].address;
        event.channel = d.channel;
        event.data = e.current.data();
        event.size = e.current.size();
        return true;
    }
}

void sendTo(void* self, int32_t peer, uint8_t channel, const uint8_t* data, size_t size) {
    Endpoint& e = *static_cast<Endpoint*>(self);
    // The host sends to linked peers only. A joining endpoint may send before it is linked, but
    // the host discards what arrives before the connection.
    if (e.number == 0 && (peer < 0 || !at(e.linked, peer))) return;
    e.network->post(e, peerNumber(e, peer), platform::NetEvent::Kind::received, channel, data, size);
}

// The host forgets the peer at once, so what is still under way from it is discarded. A joining
// side sets gaveUp, which makes the host ignore a connect request still queued.
void dropPeer(void* self, int32_t peer) {
    Endpoint& e = *static_cast<Endpoint*>(self);
    const int32_t other = peerNumber(e, peer);
    if (e.number == 0) {
        if (peer < 0 || !at(e.linked, peer)) return;
        at(e.linked, peer) = 0;
        --e.linkedCount;
    } else {
        e.gaveUp = true;
    }
    e.network->post(e, other, platform::NetEvent::Kind::disconnected, 0, nullptr, 0);
}

// Sending queues at once, so nothing is left to flush.
void flushNothing(void*) {}

uint32_t clockOf(void* self) { return static_cast<Endpoint*>(self)->network->clock; }

Endpoint& addEndpoint(VirtualNetwork::State& state, uint32_t address) {
    Endpoint& e = state.endpoints.emplace_back();
    e.network = &state;
    e.number = static_cast<int32_t>(state.endpoints.size() - 1);
    e.address = address;
    e.transport.self = &e;
    e.transport.next = nextEvent;
    e.transport.send = sendTo;
    e.transport.drop = dropPeer;
    e.transport.flush = flushNothing;
    e.transport.now = clockOf;
    return e;
}

}  // namespace

// The host must be added first, since number 0 is what marks it everywhere else.
VirtualNetwork::VirtualNetwork() : state_(new State) { addEndpoint(*state_, 0x7F000001); }
VirtualNetwork::~VirtualNetwork() { delete state_; }

platform::Transport* VirtualNetwork::host() { return &state_->endpoints[0].transport; }

// The request is posted here, before the caller can script the link, so it travels with the
// default settings. The connected event appears once the host has polled the request and this side
// polls in turn.
platform::Transport* VirtualNetwork::join(uint32_t address, int32_t* number) {
    Endpoint& e = addEndpoint(*state_, address);
    if (number != nullptr) *number = e.number;
    state_->post(e, 0, platform::NetEvent::Kind::connected, 0, nullptr, 0);
    return &e.transport;
}

void VirtualNetwork::script(int32_t endpoint, const LinkScript& link) {
    // Endpoint 0 is refused because post takes the script from the joining side of a link.
    if (endpoint > 0 && static_cast<size_t>(endpoint) < state_->endpoints.size())
        state_->endpoints[static_cast<size_t>(endpoint)].link = link;
}

// Makes datagrams due but delivers none; they are handed out when an endpoint asks for its next
// event.
void VirtualNetwork::advance(uint32_t milliseconds) { state_->clock += milliseconds; }
uint32_t VirtualNetwork::now() const { return state_->clock; }

void VirtualNetwork::cut(int32_t endpoint) {
    if (endpoint >= 0 && static_cast<size_t>(endpoint) < state_->endpoints.size())
        state_->endpoints[static_cast<size_t>(endpoint)].cut = true;
}

// Looked at when a connect request arrives, so lowering it does not drop peers already linked.
void VirtualNetwork::limitPeers(int32_t limit) { state_->peerLimit = limit; }

uint64_t VirtualNetwork::datagramsSent() const { return state_->datagrams; }

}  // namespace headless
