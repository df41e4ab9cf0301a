/*
 * Replays a recorded round by feeding its stored key changes to the installed keyboard handler and
 * running the play steps between them. load or take parses the bytes, start puts the seats, speed
 * and random states in place, and playFrame then plays one frame per call. An idle run is a single
 * record, unrolled through runLeft. A play step can ask for further polls, which extraPoll draws
 * from the same reader, so reads must happen in the recorded order.
 */
#include "screens/replay_run.h"

#include <cstring>

#include "effects/explosion.h"
#include "effects/random.h"
#include "game/play_control.h"
#include "game/round.h"
#include "game/round_recorder.h"
#include "input/keyboard.h"
#include "platform/platform.h"
#include "screens/round_screen.h"
#include "video/arena.h"

namespace {

// The run whose play step is under way, for its extra polls.
ReplayRun* s_playing = nullptr;

// The callback carries no object, so it finds its run through s_playing, which is set only around
// playStep.
void replayExtraPoll() { s_playing->extraPoll(); }

// Any handler other than playKeys in the slot means the round is over.
bool roundGoesOn() { return g_keyboard->keyHandler.load() == playKeys; }

}  // namespace

const char* ReplayRun::load(const char* fileName) {
    std::vector<uint8_t> bytes;
    switch (platform::fileRead(fileName, kMaxReplaySize, bytes)) {
    case platform::FileStatus::ok:
        return take(std::move(bytes));
    case platform::FileStatus::notFound:
        return "there is no such file";
    case platform::FileStatus::notRegular:
        return "not a regular file";
    case platform::FileStatus::tooLarge:
        return "the file is larger than any replay";
    case platform::FileStatus::noPermission:
        return "the file may not be read";
    default:
        return "the file cannot be read";
    }
}

const char* ReplayRun::take(std::vector<uint8_t> bytes) {
    // replay.polls is a bare pointer, so the bytes are stored in the run before they are parsed.
    file = std::move(bytes);
    return parseReplay(file.data(), file.size(), replay);
}

void ReplayRun::start() {
    const ReplayStart& begin = replay.start;
    for (int seat = 0; seat < kSeatCount; ++seat) readRecordImage(*g_players[seat], begin.seats[seat], kRecordImageSize);
    g_speed = begin.speed;
    g_waitStates = begin.waitStates;
    g_random.state = begin.randomState;
    g_explosionSeed = begin.explosionSeed;
    g_screen = 0;
    std::memset(&keys, 0, sizeof keys);
    // One bit per key code, lowest bit first: code 10 is bit 2 of byte 1.
    for (int code = 0; code < kKeyCodeCount; ++code)
        if ((begin.heldKeys[code / 8] >> (code % 8) & 1) != 0) keys.held[code] = 0x80;
    // The recording takes the seats as they were before the round set them up.
    if (recorded) g_roundRecorder.begin(keys.held);
    setUpRoundSeats();
    drawEmptyArena();
    forgetEndField();
    g_keyboard->install(playKeys);
    roundHandler = playKeys;
    reader = PollReader(replay.polls, replay.pollBytes, replay.codeCount);
    runLeft = 0;
    frames = 0;
    playFrames = 0;
    ended = false;
    playedLast = false;
}

// What the keyboard's poll does with a real read: the keys that went down
// are pressed for this poll, and the installed handler sees them.
void ReplayRun::poll(const uint8_t* changes, int32_t count) {
    std::memset(keys.pressed, 0, sizeof keys.pressed);
    for (int32_t i = 0; i < count; ++i) {
        // Two bytes per change, low byte first: 0x2C 0x01 is code 300. A change flips the held
        // state, so pressed becomes 0x80 for a key going down and 0 for a release.
        const int32_t code = changes[2 * i] | changes[2 * i + 1] << 8;
        keys.held[code] ^= 0x80;
        keys.pressed[code] = keys.held[code];
    }
    const KeyHandler handler = g_keyboard->keyHandler.load();
    if (handler != nullptr) handler(keys);
}

void ReplayRun::extraPoll() {
    if (paced) platform::waitVerticalBlank();
    // The extra polls of an idle run change no key and are not in the stream.
    if (inRun) {
        poll(nullptr, 0);
        if (recorded) g_roundRecorder.noteExtraPoll(keys.held);
        return;
    }
    PollRecord record;
    if (!reader.next(record, false)) {
        poll(nullptr, 0);
        if (recorded) g_roundRecorder.noteExtraPoll(keys.held);
        return;
    }
    poll(record.changes, record.count);
    if (recorded) g_roundRecorder.noteExtraPoll(keys.held);
}

bool ReplayRun::playFrame() {
    if (ended) return false;
    bool play = false;
    inRun = false;
    if (runLeft > 0) {
        --runLeft;
        inRun = true;
        play = runPlay;
        poll(nullptr, 0);
    } else {
        PollRecord record;
        if (reader.atEnd() || !reader.next(record, true)) {
            ended = true;
            return false;
        }
        if (record.idleRun) {
            // This frame is the run's first: a record of 5 frames leaves 4 in runLeft.
            runLeft = record.frames - 1;
            runPlay = record.playEnabled;
            inRun = true;
        }
        play = record.playEnabled;
        poll(record.changes, record.count);
    }
    // Noted before the play step, so the frame precedes its own extra polls in the recording.
    if (recorded) g_roundRecorder.noteFrame(keys.held, play);
    ++frames;
    playedLast = play;
    if (play) {
        ++playFrames;
        s_playing = this;
        playStep(replayExtraPoll);
        s_playing = nullptr;
    }
    // Checked after both the poll and the play step, since either can replace the handler.
    if (!roundGoesOn()) ended = true;
    return !ended;
}

void ReplayRun::playToEnd() {
    while (!ended) {
        if (runLeft > 0 && !runPlay) {
            // Paused frames with no key change change nothing.
            frames += runLeft;
            runLeft = 0;
            continue;
        }
        playFrame();
    }
}

const char* ReplayRun::takeStart(const uint8_t* bytes, size_t size) {
    // The start alone, made whole with an empty stream and outcome, goes
    // through the file's own checks.
    file.assign(bytes, bytes + size);
    if (size != kReplayPollsOffset) return "a start state of the wrong size";
    file.resize(kReplayPollsOffset + 1 + kReplayOutcomeSize, 0);
    writeReplayPollCount(1, file.data());
    const char* reason = parseReplay(file.data(), file.size(), replay);
    // The parsed start stays in replay, but the one-byte stream is gone: follow must supply polls
    // before a frame is played.
    file.clear();
    return reason;
}

void ReplayRun::follow(const uint8_t* polls, size_t size) {
    replay.polls = polls;
    replay.pollBytes = size;
    // The reader is updated, not rebuilt, so it carries on where it was in the longer stream.
    reader.bytes = polls;
    reader.size = size;
}

ReplayOutcome ReplayRun::outcome() const { return roundOutcome(playFrames); }
