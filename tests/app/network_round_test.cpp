// A round played by a host with a joined machine's seat, carried over the
// virtual network, then played again on the joined side from what arrived:
// both end with the same replay, byte for byte, and a field spoilt on the
// joined side on purpose is found and mended.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/frame_thread.h"
#include "app/host_frame.h"
#include "app/joined_frame.h"
#include "effects/random.h"
#include "game/match.h"
#include "game/play_control.h"
#include "game/player.h"
#include "game/round_recorder.h"
#include "game/settings.h"
#include "input/key_codes.h"
#include "input/keyboard.h"
#include "net/handoff.h"
#include "net/net_link.h"
#include "platform/headless/headless.h"
#include "screens/main_menu.h"
#include "screens/round_screen.h"
#include "video/seat_colours.h"
#include "support/headless_game.h"
#include "support/own_settings.h"
#include "support/temp_dir.h"

namespace {

constexpr uint32_t kCode = 135791;
constexpr int32_t kLeftA = 0x1E;
constexpr int32_t kRightD = 0x20;

struct HostRun {
    std::vector<uint8_t> replay;
    int32_t totalScore[kSeatCount] = {};
    uint32_t frames = 0;
    std::vector<platform::SoundCue> cues;  // what the host heard
};

void tapOnMachine(NetLink& joined, int32_t code) {
    // Down in one poll of the joined machine, up in its next.
    for (int i = 0; i < 2; ++i) {
        std::vector<uint8_t> m = {handoff::kKeyBatch};
        const uint16_t c = static_cast<uint16_t>(code);
        net::writeCodeList(m, &c, 1);
        joined.fromFrame.push(m.data(), m.size());
    }
}

// The host's frames, with the network stepped after each; machine 2 steers
// seat 2 and the host's keyboard seat 1. What reaches the joined machine's
// frame thread stays in its ring. A match target, when given, with every
// seat one point short of it, makes the round the match's last.
HostRun hostARound(headless::VirtualNetwork& net, NetLink& host, NetLink& joined, const char* target = nullptr) {
    HostRun run;
    startHeadlessGame();
    if (target != nullptr) {
        EXPECT_TRUE(changeSetting("target", target));
        for (int seat = 0; seat < kSeatCount; ++seat) g_players[seat]->totalScore = targetPoints() - 1;
    }
    g_running.store(1);
    g_speed = 1;
    g_random.seed(777);
    g_explosionSeed = 1;
    g_players[1]->leftKey = machineCode(2, kLeftA);
    g_players[1]->rightKey = machineCode(2, kRightD);
    g_netLink = &host;
    g_hosting = true;
    hostFrameStart();
    auto stepNetwork = [&] {
        net.advance(16);
        host.host->step(0);
        joined.joined->step(0);
    };
    for (int i = 0; i < 30; ++i) stepNetwork();  // admitted, and the round trip measured
    showMainMenu();
    FrameState state;
    runFrame(state);
    headless::keyDown(key::space);
    runFrame(state);
    headless::keyUp(key::space);
    stepNetwork();
    for (uint32_t frame = 1; frame < 5000 && g_keyboard->keyHandler.load() == playKeys; ++frame) {
        // Both seats turn down, away from each other, and seat 2 turns once more.
        if (frame == 25) headless::keyDown(0x38);  // seat 1 right
        if (frame == 26) headless::keyUp(0x38);
        if (frame == 40) tapOnMachine(joined, kLeftA);
        if (frame == 200) tapOnMachine(joined, kRightD);
        runFrame(state);
        stepNetwork();
        run.frames = frame;
    }
    for (int i = 0; i < 60; ++i) stepNetwork();  // the last frames go out
    run.replay = g_roundRecorder.bytes;
    for (int seat = 0; seat < kSeatCount; ++seat) run.totalScore[seat] = g_players[seat]->totalScore;
    run.cues = headless::soundCues();
    hostFrameStop();
    g_hosting = false;
    g_netLink = nullptr;
    stopHeadlessGame();
    return run;
}

struct JoinedRun {
    std::vector<uint8_t> replay;
    int32_t totalScore[kSeatCount] = {};
    std::string errors;
    int32_t grabbedFrames = 0;  // frames of the round with the keyboard grabbed
    int32_t roundFrames = 0;
    bool grabbedAfter = true;
    std::vector<platform::SoundCue> cues;  // what the joined machine heard
};

// A headless game joined as machine 2 on what link passes on, its errors
// caught; and its end.
void joinHere(NetLink& link) {
    startHeadlessGame();
    g_running.store(1);
    g_netLink = &link;
    g_joinedGame = true;
    joinedFrameStart(2);
    testing::internal::CaptureStderr();
}

void leaveHere() {
    joinedFrameStop();
    g_joinedGame = false;
    g_netLink = nullptr;
    stopHeadlessGame();
}

// The joined machine's frames on what its network thread passed on; spoilAt,
// when not 0, paints into its field once that many play frames have run.
JoinedRun joinARound(NetLink& joined, uint32_t spoilAt) {
    JoinedRun run;
    joinHere(joined);
    FrameState state;
    bool started = false;
    bool spoilt = false;
    for (int frame = 0; frame < 20000; ++frame) {
        runJoinedFrame(state);
        if (joinedInRound()) {
            started = true;
            ++run.roundFrames;
            run.grabbedFrames += headless::keyboardGrabAsked() ? 1 : 0;
        }
        if (started && !joinedInRound()) break;
        if (spoilAt != 0 && !spoilt && g_roundRecorder.playFrames >= spoilAt) {
            g_display->backBuffer[300 * g_display->pitch + 700] = 33;
            g_display->markDrawn(300, 301);
            spoilt = true;
        }
    }
    runJoinedFrame(state);
    run.grabbedAfter = headless::keyboardGrabAsked();
    run.errors = testing::internal::GetCapturedStderr();
    run.replay = g_roundRecorder.bytes;
    for (int seat = 0; seat < kSeatCount; ++seat) run.totalScore[seat] = g_players[seat]->totalScore;
    run.cues = headless::soundCues();
    leaveHere();
    return run;
}

struct Pair {
    headless::VirtualNetwork net;
    NetLink host;
    NetLink joined;
    explicit Pair(const headless::LinkScript& link) {
        host.host = std::make_unique<HostSession>(*net.host(), host.toFrame, host.fromFrame, kCode);
        int32_t endpoint = 0;
        platform::Transport* t = net.join(0x0A000002, &endpoint);
        net.script(endpoint, link);
        joined.joined = std::make_unique<JoinSession>(*t, joined.toFrame, joined.fromFrame, kCode, 5);
    }
};

}  // namespace

TEST(NetworkRound, TheJoinedMachineEndsWithTheHostsReplayThroughLossAndDelay) {
    TempDir folder;
    Pair pair({20, 10, 5, 5, 200});  // and 5 % of the reliable ones resent 200 ms late
    const HostRun host = hostARound(pair.net, pair.host, pair.joined);
    ASSERT_FALSE(host.replay.empty());
    ASSERT_GT(host.frames, 100u) << "a round long enough to be checked more than once";
    const JoinedRun joined = joinARound(pair.joined, 0);
    EXPECT_EQ(joined.replay, host.replay);
    EXPECT_EQ(joined.errors, "");
    // The keyboard is the round's while it runs here, and given back after.
    EXPECT_GT(joined.roundFrames, 0);
    EXPECT_EQ(joined.grabbedFrames, joined.roundFrames);
    EXPECT_FALSE(joined.grabbedAfter);
    for (int seat = 0; seat < kSeatCount; ++seat) EXPECT_EQ(joined.totalScore[seat], host.totalScore[seat]) << seat;
    // The joined machine hears the round as the host does: the get-ready
    // and the round's end from the host, the crashes from its own play.
    ASSERT_GE(host.cues.size(), 3u);
    EXPECT_EQ(host.cues.front(), platform::SoundCue::getReady);
    EXPECT_EQ(host.cues.back(), platform::SoundCue::roundEnd);
    EXPECT_EQ(joined.cues, host.cues);
}

TEST(NetworkRound, AForcedDesyncIsFoundAndMended) {
    TempDir folder;
    Pair pair({1, 0, 0});
    const HostRun host = hostARound(pair.net, pair.host, pair.joined);
    ASSERT_GT(host.frames, 130u);
    const JoinedRun joined = joinARound(pair.joined, 70);
    // Found at the first comparison after it, and mended there: the round's
    // end finds nothing more to mend.
    EXPECT_EQ(joined.errors, "brask: out of step with the host at frame 120\n");
    EXPECT_EQ(joined.replay, host.replay) << "mended: the joined machine's replay is the host's again";
    EXPECT_EQ(joined.cues, host.cues) << "the round played again to mend it is not heard again";
}

// The match's winner sound comes from the host, and a joined machine, a poll
// or two behind, hears it after the round's end sound its own play made.
TEST(NetworkRound, TheJoinedMachineHearsTheMatchWonAfterItsOwnRoundEnds) {
    OwnSettingsFolder folder;  // the match's target goes with it
    Pair pair({1, 0, 0});
    const HostRun host = hostARound(pair.net, pair.host, pair.joined, "50");
    ASSERT_GE(host.cues.size(), 2u);
    ASSERT_EQ(host.cues.back(), platform::SoundCue::matchWon) << "the round did not win the match";
    const JoinedRun joined = joinARound(pair.joined, 0);
    EXPECT_EQ(joined.replay, host.replay);
    EXPECT_EQ(joined.cues, host.cues);
}

// The second of names before a round is drawn and shown inside the key
// handler that starts it; it reaches the joined machine before the round's
// start all the same, each name in its seat's colour.
TEST(NetworkRound, TheGetReadyNamesReachTheJoinedMachineBeforeTheStart) {
    TempDir folder;
    Pair pair({1, 0, 0});
    hostARound(pair.net, pair.host, pair.joined);
    std::vector<uint8_t> m;
    std::vector<std::vector<uint8_t>> pictures;
    while (pair.joined.toFrame.pop(m) && m[0] != handoff::kStartRound)
        if (m[0] == handoff::kShowScreen) pictures.push_back(m);
    ASSERT_EQ(m[0], handoff::kStartRound);
    const uint8_t seat2 = kSeatColours[1];  // a fresh roster's
    bool named = false;
    for (const std::vector<uint8_t>& picture : pictures) {
        net::Screen screen;
        ASSERT_TRUE(net::readScreen(picture.data() + 1, picture.size() - 1, screen));
        if (screen.kind != net::ScreenKind::picture) continue;
        std::vector<uint8_t> pixels(static_cast<size_t>(screen.width) * screen.height);
        ASSERT_TRUE(net::decodeRuns(screen, pixels.data(), screen.width));
        named = named || std::count(pixels.begin(), pixels.end(), seat2) > 0;
    }
    EXPECT_TRUE(named) << pictures.size() << " pictures before the start, none with seat 2's name";
}

TEST(NetworkRound, KeysPressedOnAJoinedMachineBeforeTheRoundsFirstFrameTurnNoSeatThere) {
    TempDir folder;
    Pair pair({1, 0, 0});
    const HostRun host = hostARound(pair.net, pair.host, pair.joined);
    ASSERT_GT(host.frames, 70u);
    // What reached the joined machine, handed to its frame thread a piece at
    // a time: the round's start alone first, as when its frames come late.
    NetLink feed;
    joinHere(feed);
    std::vector<uint8_t> m;
    while (pair.joined.toFrame.pop(m)) {
        feed.toFrame.push(m.data(), m.size());
        if (!m.empty() && m[0] == handoff::kStartRound) break;
    }
    FrameState state;
    runJoinedFrame(state);
    ASSERT_TRUE(joinedInRound());
    // Seat 1's key is the host's own keyboard's; pressed here, it is only
    // this machine's key for the host.
    const int32_t seatKey = g_players[0]->rightKey;
    ASSERT_LT(seatKey, 256);
    headless::keyDown(seatKey);
    runJoinedFrame(state);
    headless::keyUp(seatKey);
    runJoinedFrame(state);
    while (pair.joined.toFrame.pop(m)) feed.toFrame.push(m.data(), m.size());
    for (int frame = 0; frame < 20000 && joinedInRound(); ++frame) runJoinedFrame(state);
    const std::string errors = testing::internal::GetCapturedStderr();
    const std::vector<uint8_t> replay = g_roundRecorder.bytes;
    bool sent = false;
    while (feed.fromFrame.pop(m))
        sent = sent || (m.size() == 5 && m[0] == handoff::kKeyBatch && m[1] == 1 && m[3] == seatKey);
    leaveHere();
    EXPECT_EQ(errors, "") << "the seat turned on this machine alone";
    EXPECT_EQ(replay, host.replay);
    EXPECT_TRUE(sent) << "the key went to the host";
}
