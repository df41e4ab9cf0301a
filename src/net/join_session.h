// A joined machine's network thread: says hello with the code, passes the
// host's rounds, frames and screens to the frame thread in order, and sends
// its own key batches, each datagram repeating every batch the host has not
// acknowledged yet.
#pragma once

#include <cstdint>
#include <vector>

#include "net/byte_ring.h"
#include "net/messages.h"
#include "platform/network.h"

class JoinSession {
public:
    static constexpr uint32_t kSilenceLimit = 1000;   // ms of a quiet host until it counts as lost
    static constexpr uint32_t kConnectLimit = 5000;   // ms to reach it at all
    static constexpr uint32_t kSendInterval = 16;
    static constexpr size_t kUnackedLimit = 4096;     // batches; a host that acknowledges none is gone

    bool over = false;
    int32_t machine = 0;

    JoinSession(platform::Transport& transport, ByteRing& toFrame, ByteRing& fromFrame, uint32_t code,
                uint64_t token);
    void step(int32_t waitMilliseconds);

private:
    platform::Transport& transport_;
    ByteRing& toFrame_;
    ByteRing& fromFrame_;
    uint32_t code_;
    uint64_t token_;
    bool connected_ = false;
    uint32_t since_ = 0;
    uint32_t heardAt_ = 0;
    uint32_t sentAt_ = 0;
    uint32_t echoStamp_ = 0;
    uint32_t echoAt_ = 0;
    uint32_t round_ = 0;
    uint32_t nextFrame_ = 0;
    bool roundOver_ = true;             // the round's last frame is in (or no round yet)
    std::vector<uint8_t> pendingStart_;  // the next round's start, until then
    uint32_t firstSeq_ = 0;             // the oldest batch not acknowledged
    std::vector<uint8_t> unacked_;      // those batches: u16 count, then the codes
    std::vector<uint32_t> batchAt_;     // where each begins
    std::vector<uint8_t> message_;
    std::vector<uint8_t> scratch_;
    bool news_ = false;

    uint32_t now() { return transport_.now(transport_.self); }
    void handle(const platform::NetEvent& event);
    bool take(const uint8_t* data, size_t size);
    // A message as it came, to the frame thread behind kind.
    void pass(uint8_t kind, const uint8_t* data, size_t size);
    void takeFrames(const net::Frames& frames);
    void acknowledge(uint32_t nextSeq);
    void sendKeys();
    void finish(uint8_t kind, const char* why);
};
