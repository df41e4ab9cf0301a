/*
 * Turns the network options into a running NetLink and takes it down again at the end.
 * startNetwork picks hosting or joining; success sets g_hosting or g_joinedGame, and
 * networkBeforeFrames and stopNetwork go by those flags to set up and tear down the matching frame
 * state. A joining game hands its code and stored token to the link, then polls the toFrame queue
 * until the host's welcome brings a machine number, kept in s_machine. Exit status 2 marks a
 * malformed port or code, 1 the other failures.
 */
#include "app/network_start.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "app/frame_thread.h"
#include "app/host_frame.h"
#include "app/joined_frame.h"
#include "net/handoff.h"
#include "net/messages.h"
#include "net/net_link.h"
#include "platform/file_places.h"
#include "platform/network.h"
#include "platform/platform.h"

namespace {

constexpr const char* kTokenFile = "machine.id";
constexpr int32_t kLookUpMilliseconds = 1000;
constexpr int32_t kWelcomeMilliseconds = 6000;
constexpr int32_t kMostHostsListed = 16;

int s_machine = 0;

// Leading zeros count toward the length but not the value: "000123" gives 123, while "123" is
// turned down. Six digits reach at most 999999, so the sum cannot overflow. On failure code may
// hold a partial value, so callers must go by the result.
bool parseCode(const char* text, uint32_t& code) {
    if (text == nullptr || std::strlen(text) != 6) return false;
    code = 0;
    for (int i = 0; i < 6; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        code = code * 10 + static_cast<uint32_t>(text[i] - '0');
    }
    return true;
}

bool parsePort(const char* text, uint16_t& port) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // end == text catches a text without a number, *end a tail such as "80x". The range is tested
    // on the long, because narrowing first would turn 65537 into port 1.
    if (end == text || *end != '\0' || value < 1 || value > 65535) return false;
    port = static_cast<uint16_t>(value);
    return true;
}

// The same machine keeps its number when it joins again: its token lives in
// the game folder.
uint64_t machineToken() {
    std::vector<uint8_t> bytes;
    const FilePath read = gameFilePath(kTokenFile, FileUse::read);
    // A file that is not exactly eight bytes, or that holds zero, counts as no token, and a new
    // one is made below.
    if (platform::fileRead(read.text, 64, bytes) == platform::FileStatus::ok && bytes.size() == 8) {
        uint64_t token = 0;
        for (int i = 0; i < 8; ++i) token |= static_cast<uint64_t>(bytes[static_cast<size_t>(i)]) << (8 * i);
        if (token != 0) return token;
    }
    // The low bit is forced on so that the token is never zero, which the read above would refuse.
    uint64_t token = platform::netRandom() | 1;
    uint8_t out[8];
    // Lowest byte first, as the read expects: 0x0201 is written as 01 02 and six zero bytes.
    for (int i = 0; i < 8; ++i) out[i] = static_cast<uint8_t>(token >> (8 * i));
    const FilePath write = gameFilePath(kTokenFile, FileUse::write);
    if (write.text[0] != '\0') platform::fileWriteAtomic(write.text, out, sizeof out);
    return token;
}

int host(const NetworkOptions& options) {
    g_netLink = new NetLink;
    std::string failure;
    if (!g_netLink->startHost(options.port, failure)) {
        std::fprintf(stderr, "brask: cannot host: %s\n", failure.c_str());
        delete g_netLink;
        g_netLink = nullptr;
        return 1;
    }
    // Set only once the link is up: the flag is what makes networkBeforeFrames and stopNetwork
    // call the host's frame functions.
    g_hosting = true;
    std::printf("%s\n", hostingLine().c_str());
    std::fflush(stdout);
    return 0;
}

// Waits on the main thread for the host's answer to the hello.
int awaitWelcome() {
    std::vector<uint8_t> message;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWelcomeMilliseconds);
    while (std::chrono::steady_clock::now() < until) {
        // pop returns at once when the queue is empty, hence the short sleep between tries.
        // Messages of a kind not handled below are taken off the queue and dropped.
        if (!g_netLink->toFrame.pop(message)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        if (message.empty()) continue;
        if (message[0] == handoff::kWelcome && message.size() == 2) {
            s_machine = message[1];
            return 0;
        }
        if (message[0] == handoff::kHostLost || message[0] == handoff::kHostEnded) {
            std::fprintf(stderr, "brask: %s\n", std::string(message.begin() + 1, message.end()).c_str());
            return 1;
        }
    }
    std::fputs("brask: the host did not answer\n", stderr);
    return 1;
}

int join(const NetworkOptions& options) {
    std::string address;
    uint16_t port = options.port;
    std::string codeText;
    if (options.target == nullptr) {
        platform::FoundHost found[kMostHostsListed];
        const int32_t count = platform::netFindHosts(port, kLookUpMilliseconds, found, kMostHostsListed);
        if (count == 0) {
            std::fputs("brask: no host answered on the local network; give its address: brask --join ADDRESS CODE\n",
                       stderr);
            return 1;
        }
        if (count > 1) {
            std::fputs("brask: several hosts answered; join one of them with brask --join ADDRESS:PORT CODE\n", stderr);
            for (int32_t i = 0; i < count; ++i) std::fprintf(stderr, "  %s:%u\n", found[i].address, found[i].port);
            return 1;
        }
        address = found[0].address;
        port = found[0].port;
        std::printf("Found a host at %s:%u. Code shown on its screen: ", address.c_str(), port);
        std::fflush(stdout);
        char line[32] = {};
        if (std::fgets(line, sizeof line, stdin) == nullptr) return 1;
        line[std::strcspn(line, "\r\n")] = '\0';
        codeText = line;
    } else {
        address = options.target;
        const size_t colon = address.rfind(':');
        // Only a single colon separates a port: "name:9000" has it at 4, so port becomes 9000 and
        // the address is cut to "name". A target with several colons, as in IPv6 notation, is kept
        // whole and uses the port from the options.
        if (colon != std::string::npos && address.find(':') == colon) {
            if (!parsePort(address.c_str() + colon + 1, port)) {
                std::fprintf(stderr, "brask: '%s' is not a port\n", address.c_str() + colon + 1);
                return 2;
            }
            address.resize(colon);
        }
        codeText = options.code != nullptr ? options.code : "";
    }
    uint32_t code = 0;
    if (!parseCode(codeText.c_str(), code)) {
        std::fputs("brask: the code is the six digits the host's screen shows\n", stderr);
        return 2;
    }
    g_netLink = new NetLink;
    std::string failure;
    if (!g_netLink->startJoin(address.c_str(), port, code, machineToken(), failure)) {
        std::fprintf(stderr, "brask: cannot join: %s\n", failure.c_str());
        return 1;
    }
    const int status = awaitWelcome();
    if (status != 0) return status;
    g_joinedGame = true;
    std::printf("Joined %s:%u as machine %d.\n", address.c_str(), port, s_machine);
    std::fflush(stdout);
    return 0;
}

}  // namespace

int startNetwork(const NetworkOptions& options) {
    if (options.host) return host(options);
    if (options.join) return join(options);
    return 0;
}

void networkBeforeFrames() {
    if (g_hosting) hostFrameStart();
    if (g_joinedGame) joinedFrameStart(s_machine);
}

void stopNetwork() {
    if (g_hosting) hostFrameStop();
    if (g_joinedGame) joinedFrameStop();
    // A game played alone has no link. Otherwise the link goes last, since the frame thread uses
    // it until it ends.
    if (g_netLink == nullptr) return;
    g_netLink->close();
    delete g_netLink;
    g_netLink = nullptr;
}

int joinedMachine() { return s_machine; }
