// A game's link to the others: the transport, the two rings between the
// frame thread and the network thread, and that thread, which runs the
// host's or the joined machine's session until the link is closed.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "net/byte_ring.h"
#include "net/host_session.h"
#include "net/join_session.h"
#include "platform/network.h"

class NetLink {
public:
    static constexpr size_t kToFrameBytes = size_t{1} << 22;
    static constexpr size_t kFromFrameBytes = size_t{1} << 23;
    // The network's own peer table: nine machines, the peers the host lets
    // wait for admission (HostSession::kWaitingLimit), and room to spare for
    // links still shaking hands, so a newcomer always finds a free place.
    static constexpr int32_t kPeerLimit = 64;

    ByteRing toFrame{kToFrameBytes};
    ByteRing fromFrame{kFromFrameBytes};
    std::unique_ptr<HostSession> host;
    std::unique_ptr<JoinSession> joined;
    uint32_t code = 0;
    uint16_t port = 0;
    std::string address;  // where the others reach the host

    NetLink() = default;
    ~NetLink();
    NetLink(const NetLink&) = delete;
    NetLink& operator=(const NetLink&) = delete;

    // Listens on port with a fresh code and starts the network thread.
    bool startHost(uint16_t listenPort, std::string& failure);
    // Connects and starts the network thread; welcomed or refused shows on
    // the ring to the frame thread.
    bool startJoin(const char* hostName, uint16_t hostPort, uint32_t hostCode, uint64_t token, std::string& failure);
    // Ends the thread; the host says goodbye first.
    void close();

private:
    platform::Transport* transport_ = nullptr;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    void run();
};

extern NetLink* g_netLink;  // nullptr when the game plays alone

// The six digits of a code, with leading zeros.
std::string codeText(uint32_t code);
// What the host prints and its setup screen shows: where to join, the code,
// and how many machines play (the host included).
std::string hostingLine();
// "MACHINE 3 LEFT" after a machine has gone, until it is back; "" otherwise.
std::string machineLeftLine();
