// The host's side of a round's frames: like the replay recorder it sees
// every poll's held keys and keeps the codes that changed, one record per
// frame (net/messages.h), for the machines that play the round along.
#pragma once

#include <cstdint>
#include <vector>

#include "input/key_state.h"

class FrameFeed {
public:
    std::vector<uint8_t> record;  // the frame being built, then the finished record
    uint32_t frame = 0;           // frames finished since begin
    bool open = false;

    FrameFeed();
    // As the round is set up: the keys held then.
    void begin(const uint8_t held[kKeyCodeCount]);
    // The frame's first poll, with the play flag the frame goes on with.
    void noteFrame(const uint8_t held[kKeyCodeCount], bool play);
    void noteExtraPoll(const uint8_t held[kKeyCodeCount]);
    // Finishes the open frame's record; hash (may be nullptr) is the
    // field's after it. false when no frame was open.
    bool close(bool last, const uint64_t* hash);

private:
    uint8_t lastHeld_[kKeyCodeCount] = {};
    uint16_t pollCount_ = 0;
    void notePoll(const uint8_t held[kKeyCodeCount]);
};
