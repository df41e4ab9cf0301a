// What both phone servers (the real one and the headless twin) do with the
// messages of their connections: the join code check, the rate limits, the
// latched inputs and the events for the frame thread. The transports only
// move bytes; every rule about what a connection may say lives here.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/phones.h"

namespace phones {

// A connection may send this many messages in a burst, and this many more
// each second after; a finger tapping as fast as fingers do stays far below.
constexpr int32_t kMessageBurst = 60;
constexpr int32_t kMessagesPerSecond = 60;
// Wrong join codes, all connections together: a burst, then a few a second.
// A hello beyond them is refused unread, so guessing the code takes days.
constexpr int32_t kWrongCodeBurst = 10;
constexpr int32_t kWrongCodesPerSecond = 5;
constexpr size_t kEventQueueMax = 512;

// Tokens that refill at rate per second up to burst.
struct Bucket {
    int32_t burst = 0;
    int32_t perSecond = 0;
    int64_t tokensMilli = 0;  // thousandths of a token
    uint64_t lastMs = 0;
    bool started = false;
    bool take(uint64_t nowMs);
};

class Inbox {
public:
    // Forgets every connection and input; the next connections need code.
    void start(const char* joinCode, platform::PhoneDecoder decoder);
    void stop();

    // Service thread. A new connection; its number, never reused.
    int32_t open();
    // Service thread. One whole message; false when the connection must be
    // closed (a bad message, too many, a wrong code, or out of turn).
    bool receive(int32_t connection, const uint8_t* bytes, size_t size, uint64_t nowMs);
    // Service thread. The connection is closed: its inputs go up.
    void closed(int32_t connection);

    // Frame thread.
    void read(uint8_t state[platform::kPhoneInputCount]);
    bool next(platform::PhoneEvent* event);
    // The connection becomes phone n; the connection that held n before
    // (0 if none) loses it and is returned, for the transport to close.
    int32_t accept(int32_t connection, int32_t phone);
    // Phone n's connection, 0 when it has none.
    int32_t connectionOf(int32_t phone);
    bool joined(int32_t connection);
    bool saidHello(int32_t connection);

private:
    struct Connection {
        int32_t id = 0;
        int32_t phone = 0;  // 0 until accepted
        bool saidHello = false;
        Bucket messages;
    };
    Connection* find(int32_t connection);
    void setInput(int32_t phone, int side, bool down);
    void clearPhone(int32_t phone);
    void push(const platform::PhoneEvent& event, bool always);

    std::mutex mutex_;
    char joinCode_[platform::kJoinCodeLength + 1] = {};
    platform::PhoneDecoder decoder_ = nullptr;
    int32_t nextId_ = 1;
    std::vector<Connection> connections_;
    std::array<uint8_t, platform::kPhoneInputCount> down_{};
    std::array<uint8_t, platform::kPhoneInputCount> latched_{};
    std::deque<platform::PhoneEvent> events_;
    Bucket wrongCodes_;
};

}  // namespace phones
