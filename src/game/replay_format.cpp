/*
 * Writes the parts of a replay into caller-supplied buffers and reads a whole replay back with
 * every check made up front. The file is a header, the seat images, settings and held keys, then
 * the key polls, then the outcome. parseReplay picks the layout by version, checks sizes before
 * reading, and finally walks the polls with PollReader. Errors are returned as fixed texts, and
 * null means success.
 */
#include "game/replay_format.h"

#include <algorithm>
#include <cstring>

namespace {

// Bytes are shifted out one by one, lowest first, so the file is the same whatever the machine's
// byte order or alignment.
void put32(uint8_t* out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}
void put64(uint8_t* out, uint64_t value) {
    for (int i = 0; i < 8; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}
uint32_t get32(const uint8_t* in) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(in[i]) << (8 * i);
    return value;
}
uint64_t get64(const uint8_t* in) {
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i) value |= static_cast<uint64_t>(in[i]) << (8 * i);
    return value;
}
int32_t getSigned(const uint8_t* in) { return static_cast<int32_t>(get32(in)); }

constexpr size_t kSeatsOffset = kReplayHeaderSize;
constexpr size_t kSettingsOffset = kSeatsOffset + kSeatCount * kRecordImageSize;
// Ties the offsets computed here to the layout table: the four settings take 4 bytes each, so the
// held keys must begin 16 bytes after them.
static_assert(kReplayLayout.heldOffset == kSettingsOffset + 16);

}  // namespace

void writeReplayStart(const ReplayStart& start, uint8_t* out) {
    std::memcpy(out, kReplayMagic, sizeof kReplayMagic);
    put32(out + 8, kReplayVersion);
    std::memcpy(out + kSeatsOffset, start.seats, sizeof start.seats);
    put32(out + kSettingsOffset, static_cast<uint32_t>(start.speed));
    put32(out + kSettingsOffset + 4, static_cast<uint32_t>(start.waitStates));
    put32(out + kSettingsOffset + 8, start.randomState);
    put32(out + kSettingsOffset + 12, static_cast<uint32_t>(start.explosionSeed));
    std::memcpy(out + kReplayLayout.heldOffset, start.heldKeys, sizeof start.heldKeys);
    // The count begins at 0 because no polls exist yet; writeReplayPollCount can later fill in the
    // real number of bytes in the same buffer.
    writeReplayPollCount(0, out);
}

void writeReplayPollCount(uint32_t pollBytes, uint8_t* out) { put32(out + kReplayLayout.pollCountOffset, pollBytes); }

// Each seat takes 12 bytes, so seat 3 begins at 36. After the ten seats come the play frames at
// 120 and the hash at 124, which makes 132 bytes.
void writeReplayOutcome(const ReplayOutcome& outcome, uint8_t* out) {
    for (int seat = 0; seat < kSeatCount; ++seat) {
        put32(out + 12 * seat, static_cast<uint32_t>(outcome.alive[seat]));
        put32(out + 12 * seat + 4, static_cast<uint32_t>(outcome.escaped[seat]));
        put32(out + 12 * seat + 8, static_cast<uint32_t>(outcome.roundScore[seat]));
    }
    put32(out + 12 * kSeatCount, outcome.playFrames);
    put64(out + 12 * kSeatCount + 4, outcome.fieldHash);
}

// Reads one poll and moves position past it. On false, fault says why and the record must not be
// used, as it may be half filled.
bool PollReader::next(PollRecord& record, bool firstOfFrame) {
    if (position >= size) {
        fault = "the key polls end in the middle of a frame";
        return false;
    }
    const uint8_t lead = bytes[position++];
    record.playEnabled = (lead & kPlayFlag) != 0;
    record.frames = 1;
    record.idleRun = false;
    record.changes = nullptr;
    // The low seven bits are either the number of changes itself or one of two marks, kIdleRun and
    // kCountFollows, which announce a 16-bit value in the next two bytes.
    record.count = lead & 0x7F;
    if (!firstOfFrame && record.playEnabled) {
        fault = "an extra poll carries a play flag";
        return false;
    }
    if (record.count == kIdleRun || record.count == kCountFollows) {
        // position never exceeds size, so the subtraction cannot wrap; position + 2 > size would
        // say the same.
        if (size - position < 2) {
            fault = "a key poll is cut off";
            return false;
        }
        const uint32_t value = bytes[position] | static_cast<uint32_t>(bytes[position + 1]) << 8;
        position += 2;
        if (record.count == kIdleRun) {
            // A run stands for whole frames, so it may only stand where a frame begins. It also
            // carries no key changes, hence the count of 0.
            if (!firstOfFrame) {
                fault = "an extra poll holds a run of frames";
                return false;
            }
            if (value == 0) {
                fault = "a run of no frames";
                return false;
            }
            record.frames = value;
            record.idleRun = true;
            record.count = 0;
            return true;
        }
        if (value > static_cast<uint32_t>(codeCount)) {
            fault = "a key poll changes more keys than there are";
            return false;
        }
        record.count = static_cast<int32_t>(value);
    }
    // Dividing the remaining bytes by two avoids multiplying the count: with 7 bytes left, at most
    // 3 changes fit.
    if ((size - position) / 2 < static_cast<size_t>(record.count)) {
        fault = "a key poll is cut off";
        return false;
    }
    // Points into the reader's own bytes without copying, so the record is good only while that
    // buffer lives.
    record.changes = bytes + position;
    int32_t previous = -1;
    for (int32_t i = 0; i < record.count; ++i) {
        // Low byte first: the bytes 5 and 1 give code 261.
        const int32_t code = record.changes[2 * i] | record.changes[2 * i + 1] << 8;
        if (code >= codeCount) {
            fault = "a key poll names a key code that does not exist";
            return false;
        }
        // Starting from -1 admits code 0, and refusing equal codes means one poll cannot change
        // the same key twice.
        if (code <= previous) {
            fault = "the key changes of a poll are not in ascending order";
            return false;
        }
        previous = code;
    }
    position += 2 * static_cast<size_t>(record.count);
    return true;
}

// replay.polls points into bytes, so the caller must keep that buffer for as long as the replay is
// played. After an error the replay may be partly filled.
const char* parseReplay(const uint8_t* bytes, size_t size, Replay& replay) {
    // A file cut inside its header is a cut replay when what is there is the
    // start of the magic, not some other file.
    const size_t magicPart = std::min(size, sizeof kReplayMagic);
    // The size of 0 is tested first, so an empty file is reported as cut off without comparing any
    // bytes.
    if (size < kReplayHeaderSize && (size == 0 || std::memcmp(bytes, kReplayMagic, magicPart) == 0))
        return "the file is too short for a replay (cut off in its header)";
    if (size < kReplayHeaderSize || std::memcmp(bytes, kReplayMagic, sizeof kReplayMagic) != 0)
        return "not a replay file (no replay magic)";
    replay.version = get32(bytes + 8);
    if (replay.version != kReplayVersion && replay.version != kReplayVersion1)
        return "a replay version this game does not know";
    const ReplayLayout& layout = replay.version == kReplayVersion ? kReplayLayout : kReplayVersion1Layout;
    replay.codeCount = layout.codeCount;
    // These two bounds come before any read past the header, and the lower one also keeps the
    // subtraction in the poll size check from wrapping.
    if (size < layout.pollsOffset + kReplayOutcomeSize) return "the file is cut off before its key polls";
    if (size > layout.pollsOffset + kMaxPollBytes + kReplayOutcomeSize) return "the file is larger than any replay";

    ReplayStart& start = replay.start;
    std::memcpy(start.seats, bytes + kSeatsOffset, sizeof start.seats);
    start.speed = getSigned(bytes + kSettingsOffset);
    start.waitStates = getSigned(bytes + kSettingsOffset + 4);
    start.randomState = get32(bytes + kSettingsOffset + 8);
    start.explosionSeed = getSigned(bytes + kSettingsOffset + 12);
    // A layout with fewer key codes fills only part of the array; the rest must read as not held.
    std::memset(start.heldKeys, 0, sizeof start.heldKeys);
    std::memcpy(start.heldKeys, bytes + layout.heldOffset, static_cast<size_t>(layout.codeCount) / 8);
    if (start.speed < 1 || start.speed > 9) return "a speed outside 1 to 9";
    if (start.waitStates < 0 || start.waitStates > kMaxWaitStates) return "wait states outside 0 to 1000";

    const uint32_t pollBytes = get32(bytes + layout.pollCountOffset);
    // The sizes must match exactly, so the outcome begins right behind the polls and ends with the
    // file.
    if (pollBytes != size - layout.pollsOffset - kReplayOutcomeSize)
        return "the key polls and the file size disagree (cut off or padded)";
    replay.polls = bytes + layout.pollsOffset;
    replay.pollBytes = pollBytes;

    const uint8_t* out = replay.polls + pollBytes;
    ReplayOutcome& outcome = replay.outcome;
    for (int seat = 0; seat < kSeatCount; ++seat) {
        outcome.alive[seat] = getSigned(out + 12 * seat);
        outcome.escaped[seat] = getSigned(out + 12 * seat + 4);
        outcome.roundScore[seat] = getSigned(out + 12 * seat + 8);
    }
    outcome.playFrames = get32(out + 12 * kSeatCount);
    outcome.fieldHash = get64(out + 12 * kSeatCount + 4);

    // The whole stream is walked once here, so playing it meets no surprise.
    PollReader reader(replay.polls, replay.pollBytes, replay.codeCount);
    uint64_t frames = 0;
    uint64_t playFrames = 0;
    PollRecord record;
    while (!reader.atEnd()) {
        if (!reader.next(record, true)) return reader.fault;
        frames += record.frames;
        // A frame without play has just its one poll, so no extra polls are read for it.
        if (!record.playEnabled) continue;
        playFrames += record.frames;
        if (playFrames > kMaxPlayFrames) return "more play frames than any round can have";
        // An idle run's extra polls are empty and not in the stream.
        if (record.idleRun) continue;
        // With 3 wait states a playing frame has four polls, the first and three extra. If the
        // stream ends among them, next reports it as the middle of a frame.
        for (int32_t i = 0; i < start.waitStates; ++i)
            if (!reader.next(record, false)) return reader.fault;
    }
    if (frames == 0) return "a replay without a frame";
    // The sum is kept in 64 bits, so this test sees the true total before it is narrowed to 32.
    if (frames > UINT32_MAX) return "more frames than a replay can count";
    replay.frames = static_cast<uint32_t>(frames);
    replay.playFrames = static_cast<uint32_t>(playFrames);
    return nullptr;
}
