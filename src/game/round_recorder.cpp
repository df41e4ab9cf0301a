/*
 * Builds a replay file in memory while a round is played: the starting state, the poll records,
 * then the outcome. begin must come first; each frame then calls noteFrame before its extra polls,
 * and finish completes the bytes. Frames are closed late, when the next one starts or the
 * recording ends, since only then is it known whether the whole frame was idle. keepRoundRecording
 * joins the parts at the end of a round, writing the last replay and passing the round on to the
 * archive.
 */
#include "game/round_recorder.h"

#include <cstring>

#include "effects/explosion.h"
#include "effects/random.h"
#include "game/field_hash.h"
#include "game/play_control.h"
#include "game/round_archive.h"
#include "platform/file_places.h"
#include "platform/platform.h"
#include "video/display.h"

RoundRecorder g_roundRecorder;

namespace {

// Tells whether s_endFieldHash belongs to the current round, since a hash value alone cannot show
// that it is unset.
bool s_endFieldTaken = false;
uint64_t s_endFieldHash = 0;

}  // namespace

void RoundRecorder::begin(const uint8_t held[kKeyCodeCount]) {
    if (bytes.capacity() < kMaxReplaySize) bytes.reserve(kMaxReplaySize);
    ++begun;
    ReplayStart start = {};
    for (int seat = 0; seat < kSeatCount; ++seat) writeRecordImage(*g_players[seat], start.seats[seat]);
    start.speed = g_speed;
    start.waitStates = g_waitStates;
    start.randomState = g_random.state;
    start.explosionSeed = g_explosionSeed;
    // One bit for each key that is down, lowest bit first: code 10 sets bit 2 of byte 1.
    for (int code = 0; code < kKeyCodeCount; ++code)
        if ((held[code] & 0x80) != 0) start.heldKeys[code / 8] |= static_cast<uint8_t>(1u << (code % 8));
    bytes.resize(kReplayPollsOffset);
    writeReplayStart(start, bytes.data());
    // The starting keys are the baseline, so the first poll records only what differs from them.
    std::memcpy(lastHeld, held, sizeof lastHeld);
    // Settings the replay would refuse are not worth a recording.
    recording = start.speed >= 1 && start.speed <= 9 && start.waitStates >= 0 && start.waitStates <= kMaxWaitStates;
    overflowed = false;
    playFrames = 0;
    frameStart = 0;
    runAt = 0;
    forgetEndField();
}

// Asked before anything is appended. A refusal ends the recording for good, so callers must look
// at recording or the result before going on.
bool RoundRecorder::room(size_t count) {
    if (bytes.size() + count <= kReplayPollsOffset + kMaxPollBytes && playFrames <= kMaxPlayFrames) return true;
    overflowed = true;
    recording = false;
    return false;
}

void RoundRecorder::notePoll(const uint8_t held[kKeyCodeCount], uint8_t flag) {
    uint16_t changes[kKeyCodeCount];
    int count = 0;
    // Most of the code space (phones, joined machines) is idle in most polls:
    // whole unchanged blocks are passed over.
    constexpr int kBlock = 64;
    static_assert(kKeyCodeCount % kBlock == 0);
    for (int block = 0; block < kKeyCodeCount; block += kBlock) {
        if (std::memcmp(held + block, lastHeld + block, kBlock) == 0) continue;
        for (int code = block; code < block + kBlock; ++code) {
            // Only the top bit says whether a key is down; a change in the other bits is taken
            // into lastHeld but leaves no record.
            if (((held[code] ^ lastHeld[code]) & 0x80) != 0) changes[count++] = static_cast<uint16_t>(code);
            lastHeld[code] = held[code];
        }
    }
    // Asks for the longest form: a flag byte, two count bytes and two bytes for each code. Five
    // changes ask for 13 bytes.
    if (!room(3 + 2 * static_cast<size_t>(count))) return;
    // A small count shares the flag's byte. From kCountFollows on, that value is a marker and the
    // real count follows in two bytes, low byte first.
    if (count < kCountFollows) {
        bytes.push_back(static_cast<uint8_t>(flag | count));
    } else {
        bytes.push_back(static_cast<uint8_t>(flag | kCountFollows));
        bytes.push_back(static_cast<uint8_t>(count));
        bytes.push_back(static_cast<uint8_t>(count >> 8));
    }
    for (int i = 0; i < count; ++i) {
        bytes.push_back(static_cast<uint8_t>(changes[i]));
        bytes.push_back(static_cast<uint8_t>(changes[i] >> 8));
    }
    // Extra polls come through here too, so a key change in any poll of the frame keeps it out of
    // an idle run.
    if (count != 0) frameIdle = false;
}

// A frame without key changes joins the idle run before it, or starts one.
void RoundRecorder::closeFrame() {
    if (frameStart == 0) return;
    const size_t start = frameStart;
    frameStart = 0;
    if (!frameIdle) {
        // A frame with changes stands between the runs, so the next idle frame has to start a new
        // one.
        runAt = 0;
        return;
    }
    const uint8_t flag = bytes[start] & kPlayFlag;
    // Only frames with the same play flag share a run. Three idle play frames in a row leave one
    // record of three bytes, whose count goes 1, 2, 3.
    if (runAt != 0 && (bytes[runAt] & kPlayFlag) == flag) {
        const uint32_t run = bytes[runAt + 1] | static_cast<uint32_t>(bytes[runAt + 2]) << 8;
        // The count has 16 bits; after 65,535 frames a new run is started.
        if (run < 0xFFFF) {
            // Drops all records of the frame, those of its extra polls included; the run's count
            // now stands for them.
            bytes.resize(start);
            bytes[runAt + 1] = static_cast<uint8_t>(run + 1);
            bytes[runAt + 2] = static_cast<uint8_t>((run + 1) >> 8);
            return;
        }
    }
    // The frame's records (one byte each, no changes) become a run of one.
    bytes.resize(start);
    bytes.push_back(static_cast<uint8_t>(flag | kIdleRun));
    bytes.push_back(1);
    bytes.push_back(0);
    runAt = start;
}

void RoundRecorder::noteFrame(const uint8_t held[kKeyCodeCount], bool playEnabled) {
    if (!recording) return;
    closeFrame();
    // Counted before notePoll, so that room checks the limit with this frame included.
    if (playEnabled) ++playFrames;
    frameStart = bytes.size();
    frameIdle = true;
    notePoll(held, playEnabled ? kPlayFlag : 0);
    if (!recording) frameStart = 0;
}

void RoundRecorder::noteExtraPoll(const uint8_t held[kKeyCodeCount]) {
    if (!recording) return;
    notePoll(held, 0);
}

bool RoundRecorder::finish(const ReplayOutcome& outcome) {
    if (!recording) return false;
    // Must come before the size is taken, as folding an idle last frame into a run changes the
    // length.
    closeFrame();
    recording = false;
    if (!room(kReplayOutcomeSize)) return false;
    // Covers the poll records alone, so it is written before the outcome is appended behind them.
    writeReplayPollCount(static_cast<uint32_t>(bytes.size() - kReplayPollsOffset), bytes.data());
    const size_t at = bytes.size();
    bytes.resize(at + kReplayOutcomeSize);
    writeReplayOutcome(outcome, bytes.data() + at);
    return true;
}

ReplayOutcome roundOutcome(uint32_t playFrames) {
    ReplayOutcome outcome = {};
    for (int seat = 0; seat < kSeatCount; ++seat) {
        outcome.alive[seat] = g_players[seat]->alive;
        outcome.escaped[seat] = g_players[seat]->escaped;
        outcome.roundScore[seat] = g_players[seat]->roundScore;
    }
    outcome.playFrames = playFrames;
    // The hash taken at the round's end wins, because the display may show something else by now.
    outcome.fieldHash = s_endFieldTaken ? s_endFieldHash : fieldHash(*g_display);
    return outcome;
}

void takeEndField() {
    // The first call in a round counts; later ones change nothing until forgetEndField.
    if (s_endFieldTaken) return;
    s_endFieldHash = fieldHash(*g_display);
    s_endFieldTaken = true;
}

void forgetEndField() { s_endFieldTaken = false; }

void keepRoundRecording() {
    const bool kept = g_roundRecorder.recording && g_roundRecorder.finish(roundOutcome(g_roundRecorder.playFrames));
    if (kept) {
        // The statistics screen's R reads it straight away: written here, not later.
        const FilePath file = gameFilePath(kLastRoundFile, FileUse::write);
        platform::fileWriteAtomic(file.text, g_roundRecorder.bytes.data(), g_roundRecorder.bytes.size());
    }
    // Called even without a finished recording, so that a scored round still gets its history
    // line.
    archiveRound(kept ? &g_roundRecorder.bytes : nullptr);
}
