// The replay file's layout and every way a file can fail to be a replay.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "game/replay_format.h"

namespace {

// A valid file: a start state, the given poll stream and an outcome.
std::vector<uint8_t> replayFile(const std::vector<uint8_t>& polls, int32_t waitStates = 0) {
    ReplayStart start = {};
    // Each seat's image is filled with its number plus one, so a seat stored in the wrong place
    // shows: seat 4 must read back as fives.
    for (int seat = 0; seat < kSeatCount; ++seat) std::memset(start.seats[seat], seat + 1, kRecordImageSize);
    start.speed = 3;
    start.waitStates = waitStates;
    start.randomState = 0xDEADBEEF;
    start.explosionSeed = 7;
    // One bit per key code: 0x39 is 57, which lands in byte 7, bit 1.
    start.heldKeys[0x39 / 8] = 1 << (0x39 % 8);
    std::vector<uint8_t> file(kReplayPollsOffset + polls.size() + kReplayOutcomeSize);
    writeReplayStart(start, file.data());
    // The count of poll bytes goes into the fixed part in front of the stream. It is what locates
    // the outcome, so it has to match the bytes copied in below.
    writeReplayPollCount(static_cast<uint32_t>(polls.size()), file.data());
    // An empty vector may return a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!polls.empty()) std::memcpy(file.data() + kReplayPollsOffset, polls.data(), polls.size());
    ReplayOutcome outcome = {};
    outcome.roundScore[9] = -5;
    outcome.alive[2] = 1;
    outcome.playFrames = 2;
    outcome.fieldHash = 0x0123456789ABCDEFull;
    writeReplayOutcome(outcome, file.data() + kReplayPollsOffset + polls.size());
    return file;
}

// Play frame with SPACE (0x39) going up, then a paused idle run of 300 frames,
// then a play frame with two pad codes going down.
const std::vector<uint8_t> kPolls = {0x81, 0x39, 0x00, 0x7F, 0x2C, 0x01, 0x82, 0x00, 0x01, 0xFF, 0x02};

}  // namespace

TEST(ReplayFormat, FieldsComeBackAsWritten) {
    const std::vector<uint8_t> file = replayFile(kPolls);
    // The fixed parts take 2764 bytes; with the 11 bytes of kPolls the file has 2775.
    EXPECT_EQ(file.size(), 2764u + kPolls.size());
    // Eight bytes of magic, then the version 2 as a little-endian 32-bit number.
    EXPECT_EQ(std::memcmp(file.data(), "BRASKRPL\x02\x00\x00\x00", 12), 0);
    Replay replay;
    ASSERT_EQ(parseReplay(file.data(), file.size(), replay), nullptr);
    EXPECT_EQ(replay.start.seats[4][0], 5);
    // The last byte of the last seat, so a seat table that is shifted or too short would show
    // here.
    EXPECT_EQ(replay.start.seats[9][147], 10);
    EXPECT_EQ(replay.start.speed, 3);
    EXPECT_EQ(replay.start.randomState, 0xDEADBEEFu);
    EXPECT_EQ(replay.start.explosionSeed, 7);
    EXPECT_EQ(replay.start.heldKeys[7], 1 << 1);
    EXPECT_EQ(replay.outcome.roundScore[9], -5);
    EXPECT_EQ(replay.outcome.alive[2], 1);
    EXPECT_EQ(replay.outcome.fieldHash, 0x0123456789ABCDEFull);
    // One play frame, a run of 300 and another play frame make 302; only the two outside the idle
    // run count as play frames.
    EXPECT_EQ(replay.frames, 302u);
    EXPECT_EQ(replay.playFrames, 2u);

    // The 11 bytes hold three records. 0x81 is the play flag 0x80 plus one change; 0x7F opens a
    // run without the flag, whose length 0x2C 0x01 reads as 0x012C, or 300; 0x82 is the flag plus
    // two changes.
    PollReader reader(replay.polls, replay.pollBytes);
    PollRecord record;
    ASSERT_TRUE(reader.next(record, true));
    EXPECT_TRUE(record.playEnabled);
    ASSERT_EQ(record.count, 1);
    // Changes are kept as raw byte pairs, low byte first, so the code is put together here. The
    // shift binds tighter than the OR.
    EXPECT_EQ(record.changes[0] | record.changes[1] << 8, 0x39);
    ASSERT_TRUE(reader.next(record, true));
    EXPECT_TRUE(record.idleRun);
    EXPECT_FALSE(record.playEnabled);
    EXPECT_EQ(record.frames, 300u);
    ASSERT_TRUE(reader.next(record, true));
    ASSERT_EQ(record.count, 2);
    EXPECT_EQ(record.changes[2] | record.changes[3] << 8, 0x2FF);
    EXPECT_TRUE(reader.atEnd());
}

TEST(ReplayFormat, BadFilesAreRefusedWithTheirReason) {
    // Describes one way to damage a valid file. The reason is only a fragment looked for in the
    // parser's message, so the wording around it may change.
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> spoil;
        const char* reason;
    };
    // Returns a function that overwrites four bytes at the given offset, little-endian. It
    // captures by value because it runs long after setInt has returned.
    const auto setInt = [](size_t at, uint32_t value) {
        return [at, value](std::vector<uint8_t>& f) {
            for (int i = 0; i < 4; ++i) f[at + i] = static_cast<uint8_t>(value >> (8 * i));
        };
    };
    // Rebuilds the whole file around the stream, so that size and poll count agree and only the
    // stream itself can be at fault.
    const auto polls = [](std::vector<uint8_t> stream, int32_t waitStates = 0) {
        return [stream, waitStates](std::vector<uint8_t>& f) { f = replayFile(stream, waitStates); };
    };
    // The cases also fix the order of the checks. Eight wrong bytes are reported as lacking the
    // magic, while eight right ones are too short, so the magic is judged as soon as it is
    // complete. Among the streams, 0x7E announces a two-byte count: 0x01 0x23 is 0x2301 changes,
    // one more than the 0x2300 codes there are.
    const Case cases[] = {
        {"empty", [](std::vector<uint8_t>& f) { f.clear(); }, "too short"},
        {"just the magic", [](std::vector<uint8_t>& f) { f.resize(8); }, "too short"},
        {"the magic and half a version", [](std::vector<uint8_t>& f) { f.resize(10); }, "too short"},
        {"half the magic", [](std::vector<uint8_t>& f) { f.resize(5); }, "too short"},
        {"a short file of something else", [](std::vector<uint8_t>& f) { f.assign(8, 'x'); }, "no replay magic"},
        {"a save game", [](std::vector<uint8_t>& f) { f.assign(1480, 0); }, "no replay magic"},
        {"other version", setInt(8, 3), "version"},
        {"version 0", setInt(8, 0), "version"},
        {"cut in the start", [](std::vector<uint8_t>& f) { f.resize(900); }, "cut off before"},
        {"cut by a byte", [](std::vector<uint8_t>& f) { f.pop_back(); }, "disagree"},
        {"padded", [](std::vector<uint8_t>& f) { f.push_back(0); }, "disagree"},
        {"huge poll count", setInt(2628, 0xFFFFFFF0u), "disagree"},
        {"larger than any", [](std::vector<uint8_t>& f) { f.resize(kMaxReplaySize + 1); }, "larger"},
        {"speed 0", setInt(1492, 0), "speed"},
        {"speed 10", setInt(1492, 10), "speed"},
        {"negative waits", setInt(1496, 0xFFFFFFFFu), "wait states"},
        {"1001 waits", setInt(1496, 1001), "wait states"},
        {"no frame", polls({}), "without a frame"},
        {"changes cut off", polls({0x02, 0x01, 0x00}), "cut off"},
        {"count cut off", polls({0x7E, 0x01}), "cut off"},
        {"too many changes", polls({0x7E, 0x01, 0x23}), "more keys than there are"},
        {"code past every key", polls({0x01, 0x00, 0x23}), "does not exist"},
        {"codes out of order", polls({0x02, 0x05, 0x00, 0x04, 0x00}), "ascending"},
        {"a code twice", polls({0x02, 0x05, 0x00, 0x05, 0x00}), "ascending"},
        {"run of no frames", polls({0x7F, 0x00, 0x00}), "no frames"},
        {"run cut off", polls({0x7F, 0x05}), "cut off"},
        {"play frame without its extra poll", polls({0x80}, 1), "middle of a frame"},
        {"flag in an extra poll", polls({0x80, 0x80}, 1), "play flag"},
        {"run in an extra poll", polls({0x80, 0x7F, 0x01, 0x00}, 1), "run of frames"},
        // Runs of 65535 play frames, one past the bound.
        {"too many play frames", polls(std::vector<uint8_t>(3 * (kMaxPlayFrames / 0xFFFF + 1), 0xFF)),
         "more play frames"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> file = replayFile(kPolls);
        c.spoil(file);
        Replay replay;
        const char* reason = parseReplay(file.data(), file.size(), replay);
        // Must stop the test on failure, since the next line builds a string from the pointer,
        // which is undefined for null.
        ASSERT_NE(reason, nullptr) << c.what;
        EXPECT_NE(std::string(reason).find(c.reason), std::string::npos) << c.what << ": " << reason;
    }
}

// Wherever a file is cut, it is refused: the outcome then does not sit at
// the end the poll count names. (Under ASan this also shows no read past the
// end of any of them.)
TEST(ReplayFormat, EveryCutIsRefused) {
    const std::vector<uint8_t> file = replayFile(kPolls);
    for (size_t size = 0; size < file.size(); ++size) {
        // A vector of exactly this size ends its storage at the cut; a shorter size passed with
        // the full buffer would let a read past the end go unnoticed.
        const std::vector<uint8_t> cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(size));
        Replay replay;
        EXPECT_NE(parseReplay(cut.data(), cut.size(), replay), nullptr) << size;
    }
}

namespace {

// The same start, polls and outcome in the first version's layout, whose
// held-key bitmap covers only the keyboard and the pads.
std::vector<uint8_t> versionOneFile(const std::vector<uint8_t>& polls) {
    const std::vector<uint8_t> current = replayFile(polls);
    // The layouts differ only in the length of the held-key bitmap, so the distance between their
    // poll counts is what has to go: 1024 bytes, or 8192 codes.
    const size_t cut = kReplayLayout.pollCountOffset - kReplayVersion1Layout.pollCountOffset;
    std::vector<uint8_t> file(current.size() - cut);
    // Takes everything up to the first version's poll count, including the part of the bitmap both
    // versions share. The second copy resumes at the current poll count and so skips the rest of
    // the bitmap.
    std::memcpy(file.data(), current.data(), kReplayVersion1Layout.pollCountOffset);
    std::memcpy(file.data() + kReplayVersion1Layout.pollCountOffset, current.data() + kReplayLayout.pollCountOffset,
                current.size() - kReplayLayout.pollCountOffset);
    // The version's low byte; the three above it are zero already.
    file[8] = 1;
    return file;
}

}  // namespace

TEST(ReplayFormat, VersionOneFilesStillParse) {
    const std::vector<uint8_t> file = versionOneFile(kPolls);
    EXPECT_EQ(file.size(), 1740u + kPolls.size());
    Replay replay;
    ASSERT_EQ(parseReplay(file.data(), file.size(), replay), nullptr);
    EXPECT_EQ(replay.version, 1u);
    EXPECT_EQ(replay.codeCount, 768);
    EXPECT_EQ(replay.start.heldKeys[7], 1 << 1);
    EXPECT_EQ(replay.start.seats[9][147], 10);
    EXPECT_EQ(replay.outcome.fieldHash, 0x0123456789ABCDEFull);
    EXPECT_EQ(replay.frames, 302u);
    // Offsets differ from the current layout, so the cuts are tried on this one as well.
    for (size_t size = 0; size < file.size(); ++size) {
        Replay cut;
        EXPECT_NE(parseReplay(file.data(), size, cut), nullptr) << size;
    }
}

// Phones and joined machines came with the second version: the first
// refuses their codes, the second takes them up to the last machine's.
TEST(ReplayFormat, EachVersionTakesItsOwnCodes) {
    // Codes lie on both sides of each limit: 0x2FF is the last of the first version's 768, and
    // 0x22FF the last the second accepts.
    struct Case {
        int32_t code;
        bool inVersionOne;
        bool inVersionTwo;
    };
    const Case cases[] = {
        {0x2FF, true, true},   {0x300, false, true},    {0x313, false, true},
        {0x800, false, true},  {0x22FF, false, true},   {0x2300, false, false},
    };
    for (const Case& c : cases) {
        // A play frame with a single change, its code stored low byte first: 0x313 becomes 0x13
        // 0x03.
        const std::vector<uint8_t> polls = {0x81, static_cast<uint8_t>(c.code), static_cast<uint8_t>(c.code >> 8)};
        Replay replay;
        const std::vector<uint8_t> two = replayFile(polls);
        EXPECT_EQ(parseReplay(two.data(), two.size(), replay) == nullptr, c.inVersionTwo) << c.code;
        const std::vector<uint8_t> one = versionOneFile(polls);
        EXPECT_EQ(parseReplay(one.data(), one.size(), replay) == nullptr, c.inVersionOne) << c.code;
    }
}
