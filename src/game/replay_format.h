// The replay file: everything a round reads, and what came of it. A round
// follows from its starting state and its keys alone, so this is enough to
// play it again exactly. Layout: docs/replays.md. Little-endian throughout.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/player.h"
#include "game/record_image.h"
#include "input/key_state.h"

constexpr const char* kLastRoundFile = "lastround.rpl";
constexpr uint8_t kReplayMagic[8] = {'B', 'R', 'A', 'S', 'K', 'R', 'P', 'L'};
// Version 2 took in the phones' and joined machines' key codes; version 1
// files (keyboard and pads only) still play.
constexpr uint32_t kReplayVersion = 2;
constexpr uint32_t kReplayVersion1 = 1;
constexpr int32_t kReplayVersion1CodeCount = kLocalCodeCount;

// The state the round was set up from.
struct ReplayStart {
    uint8_t seats[kSeatCount][kRecordImageSize];  // before the round's own set-up
    int32_t speed;
    int32_t waitStates;
    uint32_t randomState;
    int32_t explosionSeed;
    uint8_t heldKeys[kKeyCodeCount / 8];  // bit (code % 8) of byte (code / 8): down as the round began
};

struct ReplayOutcome {
    int32_t alive[kSeatCount];
    int32_t escaped[kSeatCount];
    int32_t roundScore[kSeatCount];
    uint32_t playFrames;
    uint64_t fieldHash;  // fieldHash of the back buffer as the round ended
};

constexpr size_t kReplayHeaderSize = 12;  // magic, version
constexpr size_t kReplayOutcomeSize = kSeatCount * 12 + 4 + 8;

// Where a version's fields lie: only the held-key bitmap differs in size.
struct ReplayLayout {
    int32_t codeCount;  // key codes the file may name
    size_t heldOffset;
    size_t pollCountOffset;
    size_t pollsOffset;
};
constexpr ReplayLayout replayLayout(int32_t codeCount) {
    const size_t held = kReplayHeaderSize + kSeatCount * kRecordImageSize + 16;
    const size_t pollCount = held + static_cast<size_t>(codeCount) / 8;
    return {codeCount, held, pollCount, pollCount + 4};
}
constexpr ReplayLayout kReplayLayout = replayLayout(kKeyCodeCount);
constexpr ReplayLayout kReplayVersion1Layout = replayLayout(kReplayVersion1CodeCount);

constexpr size_t kReplayStartSize = kReplayLayout.pollCountOffset - kReplayHeaderSize;
constexpr size_t kReplayPollsOffset = kReplayLayout.pollsOffset;  // after the poll count
// Bounds a replay must keep; the recorder stops at the first two.
constexpr size_t kMaxPollBytes = size_t{1} << 21;
constexpr uint32_t kMaxPlayFrames = uint32_t{1} << 20;
constexpr int32_t kMaxWaitStates = 1000;
constexpr size_t kMaxReplaySize = kReplayPollsOffset + kMaxPollBytes + kReplayOutcomeSize;

// The poll stream: one record per keyboard poll, the frame's first poll
// carrying the frame's play flag; a play frame's record is followed by one
// record for each of its waitStates extra polls.
//   byte b: bit 7 the play flag (first polls only), bits 0-6 the number of
//   key changes (0-125), or kCountFollows (a 16-bit count follows), or
//   kIdleRun (first polls only: a 16-bit count n follows: n frames without
//   any key change, extra polls included, with this play flag).
//   Then the key codes that changed (down to up or up to down), 16 bits
//   each, ascending: the keyboard's scan codes, then the gamepads' inputs.
constexpr uint8_t kPlayFlag = 0x80;
constexpr uint8_t kCountFollows = 126;
constexpr uint8_t kIdleRun = 127;

// Magic, version and start state into the first kReplayPollsOffset bytes
// (poll count 0 for now).
void writeReplayStart(const ReplayStart& start, uint8_t* out);
void writeReplayPollCount(uint32_t pollBytes, uint8_t* out);
void writeReplayOutcome(const ReplayOutcome& outcome, uint8_t* out);

// One record of the poll stream.
struct PollRecord {
    const uint8_t* changes = nullptr;  // count 16-bit codes
    int32_t count = 0;
    bool playEnabled = false;
    bool idleRun = false;  // frames without key changes, extra polls included
    uint32_t frames = 1;
};

// Walks a poll stream; every read is bounded by the stream's size.
class PollReader {
public:
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    size_t position = 0;
    const char* fault = nullptr;
    int32_t codeCount = kKeyCodeCount;  // codes at or above it are refused

    PollReader() = default;
    PollReader(const uint8_t* streamBytes, size_t streamSize, int32_t codes = kKeyCodeCount)
        : bytes(streamBytes), size(streamSize), codeCount(codes) {}
    bool atEnd() const { return position == size; }
    // The next record, the first of a frame (idle runs allowed) or an extra
    // poll; false, with fault set, when the stream holds no valid one.
    bool next(PollRecord& record, bool firstOfFrame);
};

struct Replay {
    uint32_t version;
    int32_t codeCount;  // of its version
    ReplayStart start;
    const uint8_t* polls;  // inside the parsed bytes
    size_t pollBytes;
    ReplayOutcome outcome;
    uint32_t frames;      // of the whole stream
    uint32_t playFrames;  // of the whole stream
};

// nullptr when bytes hold a valid replay (then replay describes it, pointing
// into bytes); otherwise the reason it is not one.
const char* parseReplay(const uint8_t* bytes, size_t size, Replay& replay);
