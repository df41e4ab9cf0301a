// The round recorder: what it keeps of each poll, idle frames run together,
// and a buffer that never moves while a round is played.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "game/replay_format.h"
#include "game/round_recorder.h"
#include "support/game_fixture.h"
#include "support/plain_user.h"
#include "support/temp_dir.h"

namespace {

class RoundRecorderTest : public GameFixture {
protected:
    uint8_t held[kKeyCodeCount] = {};
    RoundRecorder recorder;

    Replay finished() {
        EXPECT_TRUE(recorder.finish(ReplayOutcome{}));
        Replay replay = {};
        const char* reason = parseReplay(recorder.bytes.data(), recorder.bytes.size(), replay);
        EXPECT_EQ(reason, nullptr) << reason;
        return replay;
    }
    std::vector<uint8_t> stream(const Replay& replay) {
        return std::vector<uint8_t>(replay.polls, replay.polls + replay.pollBytes);
    }
};

}  // namespace

TEST_F(RoundRecorderTest, IdleFramesRunTogetherUpToTheRunLimit) {
    recorder.begin(held);
    for (int i = 0; i < 70000; ++i) recorder.noteFrame(held, false);
    const Replay replay = finished();
    EXPECT_EQ(replay.frames, 70000u);
    EXPECT_EQ(replay.playFrames, 0u);
    // 65535 frames, then the 4465 left.
    EXPECT_EQ(stream(replay), (std::vector<uint8_t>{0x7F, 0xFF, 0xFF, 0x7F, 0x71, 0x11}));
}

TEST_F(RoundRecorderTest, KeyChangesExtraPollsAndFlagsBreakRuns) {
    g_waitStates = 1;
    held[0x1D] = 0x80;  // down as the round begins
    recorder.begin(held);
    recorder.noteFrame(held, true);
    recorder.noteExtraPoll(held);
    recorder.noteFrame(held, true);
    recorder.noteExtraPoll(held);
    held[0x1D] = 0;
    held[0x2C0] = 0x80;  // a pad input goes down
    recorder.noteFrame(held, true);
    recorder.noteExtraPoll(held);
    recorder.noteFrame(held, false);
    recorder.noteFrame(held, false);
    held[0x39] = 0x80;
    recorder.noteFrame(held, true);
    held[0x39] = 0;
    recorder.noteExtraPoll(held);
    const Replay replay = finished();
    EXPECT_EQ(replay.start.heldKeys[0x1D / 8], 1 << (0x1D % 8));
    EXPECT_EQ(replay.frames, 6u);
    EXPECT_EQ(replay.playFrames, 4u);
    EXPECT_EQ(stream(replay), (std::vector<uint8_t>{
                                  0xFF, 0x02, 0x00,              // two idle play frames
                                  0x82, 0x1D, 0x00, 0xC0, 0x02,  // up and down, then its extra poll
                                  0x00,                          //
                                  0x7F, 0x02, 0x00,              // two idle paused frames
                                  0x81, 0x39, 0x00, 0x01, 0x39, 0x00,  // SPACE down, up in the extra poll
                              }));
}

// A phone's and a joined machine's inputs are recorded like keys, both held
// at the start and as changes.
TEST_F(RoundRecorderTest, PhoneAndMachineCodesAreRecorded) {
    held[machineCode(10, 0x2FF)] = 0x80;
    recorder.begin(held);
    held[phoneRightCode(3)] = 0x80;
    held[machineCode(10, 0x2FF)] = 0;
    recorder.noteFrame(held, true);
    const Replay replay = finished();
    EXPECT_EQ(replay.version, kReplayVersion);
    EXPECT_EQ(replay.start.heldKeys[0x22FF / 8], 1 << (0x22FF % 8));
    EXPECT_EQ(stream(replay), (std::vector<uint8_t>{0x82, 0x05, 0x03, 0xFF, 0x22}));
}

// The recording's buffer is made once: a whole round with key changes in
// every frame never moves it, so no play frame allocates for it.
TEST_F(RoundRecorderTest, ARoundNeverMovesTheBuffer) {
    TempDir folder;
    ASSERT_TRUE(folder.ok());
    g_waitStates = 2;
    startRoundFromMenu();
    ASSERT_TRUE(g_roundRecorder.recording);
    const uint8_t* buffer = g_roundRecorder.bytes.data();
    for (int frame = 0; frame < 400 && handler() == playKeys; ++frame) {
        tap({frame % 2 == 0 ? 0x10 : 0x02}, static_cast<uint64_t>(frame % 3));  // seat 6's keys, an idle seat
        this->frame();
        EXPECT_EQ(g_roundRecorder.bytes.data(), buffer) << frame;
    }
    tap({key::escape});
    frame();
    EXPECT_FALSE(g_roundRecorder.recording);
    EXPECT_EQ(g_roundRecorder.bytes.data(), buffer);
}

// The reproduced attack: in a shared folder, someone else's
// "lastround.rpl -> victim" must not let the next round overwrite the victim.
TEST_F(RoundRecorderTest, TheLastRoundIsNotWrittenThroughAnotherUsersLink) {
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    const std::vector<uint8_t> victim = {'k', 'e', 'e', 'p'};
    writeFileBytes("victim.txt", victim);
    if (!plainUser::plantOthersLink("victim.txt", "lastround.rpl")) GTEST_SKIP() << "no way to give a link away here";
    const auto playAndLeave = [this] {
        startRoundFromMenu();
        frames(3);
        tap({key::escape});
        frames(2);
    };
    testing::internal::CaptureStderr();
    playAndLeave();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(readFileBytes("victim.txt"), victim);
    EXPECT_TRUE(std::filesystem::is_symlink("lastround.rpl"));
    EXPECT_NE(said.find("lastround.rpl"), std::string::npos) << said;

    // Without the planted link the same round is kept.
    std::filesystem::remove("lastround.rpl");
    backToMenu();
    playAndLeave();
    EXPECT_FALSE(readFileBytes("lastround.rpl").empty());
    EXPECT_EQ(readFileBytes("victim.txt"), victim);
}
