// The host's network thread: admits machines that know the code, numbers
// them, passes their key batches to the frame thread, and sends each one the
// round's frames from the first it lacks. Never waits for a machine; a
// machine that says nothing for a second is gone.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "net/byte_ring.h"
#include "net/messages.h"
#include "net/round_trip.h"
#include "platform/network.h"

class HostSession {
public:
    static constexpr uint32_t kSilenceLimit = 1000;  // ms until a machine counts as gone
    static constexpr uint32_t kHelloLimit = 2000;    // ms a new peer has to say who it is
    static constexpr uint32_t kRefusalLinger = 250;  // ms a refusal has to arrive before the link goes
    static constexpr uint32_t kSendInterval = 16;    // ms between frame datagrams without news
    static constexpr int32_t kWrongCodeLimit = 3;    // wrong codes from one address ...
    static constexpr uint32_t kWrongCodeWindow = 60000;  // ... within this many ms bar it for as long
    // Peers not yet admitted (saying hello, or refused and lingering) are
    // held at most this many at once, and at most kWaitingPerAddress from one
    // address: a newcomer past either pushes out the oldest, so a crowd
    // that never says hello can never keep a real machine out. Past half of
    // them the hello limit is kBusyHelloLimit.
    static constexpr int32_t kWaitingLimit = 24;
    static constexpr int32_t kWaitingPerAddress = 4;
    static constexpr uint32_t kBusyHelloLimit = 500;

    std::atomic<int32_t> joinedCount{0};
    std::atomic<int32_t> delay{0};  // the input delay the joined machines ask for now
    std::atomic<int32_t> lastGone{0};  // the machine that went last, until it is back; 0 for none

    HostSession(platform::Transport& transport, ByteRing& toFrame, ByteRing& fromFrame, uint32_t code);
    // One pass: the frame thread's news, the network's events (waiting up to
    // waitMilliseconds for the first), the datagrams due and the time-outs.
    void step(int32_t waitMilliseconds);
    // Says goodbye to every machine.
    void end();
    // Network thread (and tests): the peers held that are not admitted.
    int32_t waiting() const;

private:
    struct Peer {
        int32_t id = -1;
        uint32_t address = 0;
        int32_t machine = 0;  // 0 until admitted, -1 once refused
        uint32_t since = 0;
        uint32_t heardAt = 0;
        uint32_t sentAt = 0;
        uint32_t nextSeq = 0;
        uint32_t ackRound = 0;
        uint32_t nextFrame = 0;
        RoundTrip roundTrip;
    };
    struct WrongTries {
        uint32_t address = 0;
        int32_t count = 0;
        uint32_t since = 0;
    };

    platform::Transport& transport_;
    ByteRing& toFrame_;
    ByteRing& fromFrame_;
    uint32_t code_;
    std::vector<Peer> peers_;
    uint64_t tokens_[kLastMachine + 1] = {};
    std::vector<WrongTries> wrongTries_;
    uint32_t round_ = 0;
    std::vector<uint8_t> roundStart_;  // the message, empty before the first round
    // A round's frame records, one after another, and where each begins.
    struct RoundFrames {
        std::vector<uint8_t> bytes;
        std::vector<uint32_t> at;
    };
    RoundFrames current_;
    // The round before, for a machine that has not got its end yet.
    RoundFrames previous_;
    std::vector<uint8_t> screen_;      // the newest screen message
    std::vector<uint8_t> palette_;     // the newest palette message
    std::vector<uint8_t> overlay_;     // the newest overlay message
    std::vector<uint8_t> sound_;       // the newest sound message
    std::vector<uint8_t> cue_;         // the cue being passed on, sent to no one who joins later
    std::vector<uint8_t> message_;
    std::vector<uint8_t> scratch_;
    bool news_ = false;

    uint32_t now() { return transport_.now(transport_.self); }
    void send(const Peer& peer, uint8_t channel, const std::vector<uint8_t>& bytes);
    void takeFrameNews();
    void handle(const platform::NetEvent& event);
    void admit(Peer& peer, const uint8_t* data, size_t size);
    void takeKeys(Peer& peer, const net::Keys& keys);
    void sendFrames(Peer& peer);
    void remove(size_t index, bool drop);
    void makeRoom(uint32_t address);
    void tellFrame(uint8_t kind, int32_t machine);
    void sendAdmitted(const std::vector<uint8_t>& bytes);
    bool barred(uint32_t address);
    void noteWrongCode(uint32_t address);
    int32_t numberFor(uint64_t token) const;
    void publish();
};
