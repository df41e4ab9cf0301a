/*
 * Runs one network link: a start call opens the transport, builds the host or joined session and
 * only then starts the network thread, which steps that session until close() sets stop_. Both
 * sessions are handed the same pair of rings, toFrame and fromFrame. Two of the text helpers read
 * the global link and give an empty string when this machine is not hosting.
 */
#include "net/net_link.h"

#include <cstdio>

NetLink* g_netLink = nullptr;

namespace {

// The network thread waits this long for a datagram before it looks at the
// frame thread's news again.
constexpr int32_t kWaitMilliseconds = 1;

}  // namespace

std::string codeText(uint32_t code) {
    char text[8];
    // The remainder keeps the text to six digits, which fit the buffer with their terminator: 42
    // gives 000042.
    std::snprintf(text, sizeof text, "%06u", static_cast<unsigned>(code % 1000000));
    return text;
}

std::string hostingLine() {
    if (g_netLink == nullptr || g_netLink->host == nullptr) return "";
    char line[96];
    std::snprintf(line, sizeof line, "HOSTING ON %s:%u CODE %s - %d MACHINES", g_netLink->address.c_str(),
                  static_cast<unsigned>(g_netLink->port), codeText(g_netLink->code).c_str(),
                  1 + g_netLink->host->joinedCount.load());
    return line;
}

std::string machineLeftLine() {
    if (g_netLink == nullptr || g_netLink->host == nullptr) return "";
    const int32_t machine = g_netLink->host->lastGone.load();
    if (machine == 0) return "";
    return "MACHINE " + std::to_string(machine) + " LEFT";
}

NetLink::~NetLink() { close(); }

bool NetLink::startHost(uint16_t listenPort, std::string& failure) {
    transport_ = platform::netListen(listenPort, kPeerLimit, failure);
    if (transport_ == nullptr) return false;
    port = listenPort;
    code = static_cast<uint32_t>(platform::netRandom() % 1000000);
    address = platform::netLocalAddress();
    if (address.empty()) address = "127.0.0.1";
    // Built before the thread starts, because run() reads host and joined without a lock.
    host = std::make_unique<HostSession>(*transport_, toFrame, fromFrame, code);
    thread_ = std::thread(&NetLink::run, this);
    return true;
}

bool NetLink::startJoin(const char* hostName, uint16_t hostPort, uint32_t hostCode, uint64_t token,
                        std::string& failure) {
    transport_ = platform::netConnect(hostName, hostPort, failure);
    if (transport_ == nullptr) return false;
    port = hostPort;
    code = hostCode;
    address = hostName;
    joined = std::make_unique<JoinSession>(*transport_, toFrame, fromFrame, hostCode, token);
    thread_ = std::thread(&NetLink::run, this);
    return true;
}

void NetLink::run() {
    while (!stop_.load(std::memory_order_acquire)) {
        if (host != nullptr) host->step(kWaitMilliseconds);
        if (joined != nullptr) {
            joined->step(kWaitMilliseconds);
            // Nothing is left to do once the link is over but wait to be closed.
            if (joined->over) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // Comes before the join in close() returns, so the transport is still open for the goodbye.
    if (host != nullptr) host->end();
}

void NetLink::close() {
    // Not joinable when no start succeeded or the link is already closed, so the destructor may
    // follow an explicit close().
    if (thread_.joinable()) {
        stop_.store(true, std::memory_order_release);
        thread_.join();
    }
    // Must stay after the join: until then the network thread may still be using the transport
    // through its session.
    if (transport_ != nullptr) {
        platform::netClose(transport_, true);
        transport_ = nullptr;
    }
}
