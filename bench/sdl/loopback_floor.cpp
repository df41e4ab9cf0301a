/*
 * Times small TCP writes to a thread blocked in poll(). The calling thread sleeps to each tap
 * moment, stamps the clock and sends; a second thread stamps its wake, then drains the bytes so
 * that its next poll() blocks again. The two lists of stamps pair by position.
 */
#include "sdl/loopback_floor.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <thread>

#include "sdl/phone_polls.h"

namespace measure {

namespace {

// A connected pair over loopback: the writing end and the reading end.
bool connectedPair(int* writer, int* reader) {
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The port stays 0, so the kernel picks a free one; getsockname() then writes it into address
    // for connect() to use.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    bool ok = bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(listener, 1) == 0 &&
              getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) == 0;
    *writer = ok ? socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0) : -1;
    ok = *writer >= 0 && connect(*writer, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    *reader = ok ? accept(listener, nullptr, nullptr) : -1;
    close(listener);
    if (*reader < 0) {
        if (*writer >= 0) close(*writer);
        return false;
    }
    // Without this, Nagle's algorithm could hold a small write back until the one before it is
    // acknowledged, and the delay would include that wait.
    const int one = 1;
    setsockopt(*writer, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return true;
}

}  // namespace

std::vector<double> loopbackFloor(int writes) {
    int writer = -1;
    int reader = -1;
    if (!connectedPair(&writer, &reader)) return {};
    std::vector<int64_t> woke;
    std::thread waiting([&] {
        char bytes[64];
        for (int n = 0; n < writes; ++n) {
            pollfd wait{reader, POLLIN, 0};
            if (poll(&wait, 1, 1000) <= 0) return;
            woke.push_back(nowNs());
            if (recv(reader, bytes, sizeof bytes, 0) <= 0) return;
        }
    });
    std::mt19937 random(20261222);
    std::uniform_real_distribution<double> place(0.0, 1.0);
    const int64_t start = nowNs() + 10 * kPollNs;
    std::vector<int64_t> wrote;
    for (int n = 0; n < writes; ++n) {
        sleepUntilNs(tapMoment(start, n, place(random)));
        wrote.push_back(nowNs());
        // A masked WebSocket frame of a press is this long.
        if (send(writer, "0123456", 8, MSG_NOSIGNAL) != 8) break;
    }
    // After a failed send the reader's poll() gives up within a second, so this join still ends.
    // The descriptors stay open until the reader is done with them.
    waiting.join();
    close(writer);
    close(reader);
    std::vector<double> delays;
    for (size_t n = 0; n < std::min(wrote.size(), woke.size()); ++n)
        delays.push_back(static_cast<double>(woke[n] - wrote[n]) / 1e6);
    std::sort(delays.begin(), delays.end());
    return delays;
}

}  // namespace measure
