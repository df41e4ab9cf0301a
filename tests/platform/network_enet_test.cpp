// The ENet transport on loopback: a link made, both channels carrying
// messages, a drop seen on the other side, and the look-up answered. Every
// wait is bounded; nothing leaves this machine.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/network.h"

namespace {

uint16_t testPort(int offset) { return static_cast<uint16_t>(40000 + (getpid() * 7 + offset) % 20000); }

// Services both ends until want says the event it waited for came, for two
// seconds at most.
template <typename Want>
bool pump(platform::Transport* a, platform::Transport* b, Want want, int seconds = 2) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until) {
        platform::NetEvent event;
        for (platform::Transport* t : {a, b}) {
            while (t->next(t->self, event, 1)) {
                if (want(t, event)) return true;
            }
        }
    }
    return false;
}

}  // namespace

TEST(NetworkEnet, ALinkCarriesBothChannelsAndADropReachesTheOtherSide) {
    std::string failure;
    const uint16_t port = testPort(0);
    platform::Transport* host = platform::netListen(port, 4, failure);
    ASSERT_NE(host, nullptr) << failure;
    platform::Transport* joined = platform::netConnect("127.0.0.1", port, failure);
    ASSERT_NE(joined, nullptr) << failure;
    int32_t peer = -1;
    bool joinedUp = false;
    ASSERT_TRUE(pump(host, joined, [&](platform::Transport* t, const platform::NetEvent& e) {
        if (e.kind != platform::NetEvent::Kind::connected) return false;
        if (t == host) peer = e.peer;
        if (t == joined) joinedUp = true;
        return peer >= 0 && joinedUp;
    }));
    const uint8_t reliable[] = {1, 2, 3};
    const std::vector<uint8_t> large(5000, 7);  // more than one datagram
    joined->send(joined->self, 0, 0, reliable, sizeof reliable);
    host->send(host->self, peer, 1, large.data(), large.size());
    joined->flush(joined->self);
    host->flush(host->self);
    bool hostGot = false;
    bool joinedGot = false;
    ASSERT_TRUE(pump(host, joined, [&](platform::Transport* t, const platform::NetEvent& e) {
        if (e.kind != platform::NetEvent::Kind::received) return false;
        if (t == host) hostGot = e.channel == 0 && std::vector<uint8_t>(e.data, e.data + e.size) == std::vector<uint8_t>(reliable, reliable + 3);
        if (t == joined) joinedGot = e.channel == 1 && std::vector<uint8_t>(e.data, e.data + e.size) == large;
        return hostGot && joinedGot;
    }));
    host->drop(host->self, peer);
    host->flush(host->self);
    EXPECT_TRUE(pump(host, joined, [&](platform::Transport* t, const platform::NetEvent& e) {
        return t == joined && e.kind == platform::NetEvent::Kind::disconnected;
    }));
    platform::netClose(joined, false);
    platform::netClose(host, false);
}

TEST(NetworkEnet, TheLookUpIsAnsweredByAHost) {
    std::string failure;
    const uint16_t port = testPort(1);
    platform::Transport* host = platform::netListen(port, 4, failure);
    ASSERT_NE(host, nullptr) << failure;
    // The host answers from its own servicing; a thread of its own does
    // that in the game, a loop here.
    std::atomic<bool> stop{false};
    std::thread serve([&] {
        platform::NetEvent event;
        while (!stop.load()) host->next(host->self, event, 5);
    });
    platform::FoundHost found[4];
    const int32_t count = platform::netFindHosts(port, 500, found, 4, "127.0.0.1");
    stop.store(true);
    serve.join();
    platform::netClose(host, false);
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(found[0].address, "127.0.0.1");
    EXPECT_EQ(found[0].port, port);
}

// Peers that ask to connect and never answer the host's reply (a datagram
// each, no link) fill its table; a real peer still gets in, long before
// ENet itself would give up on them.
TEST(NetworkEnet, HalfMadeLinksLeaveRoomForARealOne) {
    std::string failure;
    const uint16_t port = testPort(2);
    platform::Transport* host = platform::netListen(port, 8, failure);
    ASSERT_NE(host, nullptr) << failure;
    std::vector<platform::Transport*> silent;
    for (int i = 0; i < 12; ++i) {
        platform::Transport* t = platform::netConnect("127.0.0.1", port, failure);
        ASSERT_NE(t, nullptr) << failure;
        t->flush(t->self);  // its request goes out; it never listens for the answer
        silent.push_back(t);
    }
    platform::NetEvent event;
    const auto settled = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    while (std::chrono::steady_clock::now() < settled) EXPECT_FALSE(host->next(host->self, event, 1));
    platform::Transport* real = platform::netConnect("127.0.0.1", port, failure);
    ASSERT_NE(real, nullptr) << failure;
    bool hostHas = false;
    bool realUp = false;
    EXPECT_TRUE(pump(host, real, [&](platform::Transport* t, const platform::NetEvent& e) {
        if (e.kind != platform::NetEvent::Kind::connected) return false;
        hostHas = hostHas || t == host;
        realUp = realUp || t == real;
        return hostHas && realUp;
    }, 8));  // the real peer gets in on one of ENet's connect retries (0.5, 1.5, 3.5 s...)
    platform::netClose(real, false);
    for (platform::Transport* t : silent) platform::netClose(t, false);
    platform::netClose(host, false);
}
