// The sounds of the rounds on the headless platform: which cue each event
// posts, in order, and the switch that keeps them quiet.
#include "game/round_sounds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/settings.h"
#include "game/settings_file.h"
#include "screens/setup_screen.h"
#include "screens/winner_screen.h"
#include "support/setup_fixture.h"
#include "support/temp_dir.h"

namespace {

using Cue = platform::SoundCue;
using Cues = std::vector<Cue>;

class RoundSoundsTest : public SetupFixture {
protected:
    TempDir dir;  // brask.conf, for the tests that switch

    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        SetupFixture::SetUp();
    }
    static const Cues& cues() { return headless::soundCues(); }
};

// Four humans: A and B crash, C escapes, D survives the countdown.
TEST_F(RoundSoundsTest, EachStartCrashEscapeAndEndPostsItsCue) {
    GameFixture::seat({0, 1, 2, 3});
    startRoundFromMenu();
    ASSERT_TRUE(playing());
    EXPECT_EQ(cues(), (Cues{Cue::getReady})) << "the get-ready second, before anyone moves";
    place(2, 7, 300, 3);  // C: outside the wall, heading for the screen edge
    place(3, 700, 500, 3);

    blockAhead(0);
    frame();
    EXPECT_EQ(cues(), (Cues{Cue::getReady, Cue::crash}));
    blockAhead(1);
    frame();
    frames(2);  // C reaches the edge line
    ASSERT_EQ(g_players[2]->escaped, 1);
    EXPECT_EQ(cues(), (Cues{Cue::getReady, Cue::crash, Cue::crash, Cue::escape}));
    for (int n = 0; n < 300 && !statisticsShown(); ++n) {
        ASSERT_EQ(cues().size(), 4u) << "nothing while D runs alone";
        frame();
    }
    ASSERT_TRUE(statisticsShown());
    EXPECT_EQ(cues(), (Cues{Cue::getReady, Cue::crash, Cue::crash, Cue::escape, Cue::roundEnd}));
}

// The last two out in one frame: both crashes are heard, then the end.
TEST_F(RoundSoundsTest, TwoOutInOneFrameAreTwoCrashesThenTheEnd) {
    GameFixture::seat({0, 1});
    startRoundFromMenu();
    blockAhead(0);
    blockAhead(1);
    frame();
    EXPECT_TRUE(statisticsShown());
    EXPECT_EQ(cues(), (Cues{Cue::getReady, Cue::crash, Cue::crash, Cue::roundEnd}));
}

// The round that wins a match ends with the winner's fanfare after the
// round's end (which the fanfare cuts short where it is mixed).
TEST_F(RoundSoundsTest, TheRoundThatWinsAMatchEndsWithTheFanfare) {
    ASSERT_TRUE(changeSetting("target", "50"));
    GameFixture::seat({0, 1});
    g_players[1]->totalScore = 49;
    startRoundFromMenu();
    blockAhead(0);
    frame();
    blockAhead(1);
    frame();
    ASSERT_EQ(handler(), &winnerKeys);
    EXPECT_EQ(cues(), (Cues{Cue::getReady, Cue::crash, Cue::crash, Cue::roundEnd, Cue::matchWon}));
}

TEST_F(RoundSoundsTest, AnAbandonedRoundHasNoEnd) {
    GameFixture::seat({0, 1});
    startRoundFromMenu();
    blockAhead(0);
    frame();
    tap({key::escape});
    frame();
    EXPECT_EQ(handler(), &menuKeys);
    frames(3);
    EXPECT_EQ(cues(), (Cues{Cue::getReady, Cue::crash}));
}

// M on the menu: off silences what plays and keeps every round quiet, and
// the next start finds it off; M again brings the cues back.
TEST_F(RoundSoundsTest, TheSwitchOnTheMenuKeepsRoundsQuietAndIsKept) {
    GameFixture::seat({0, 1});
    tap({key::m});
    frame();
    EXPECT_FALSE(soundSwitchedOn());
    EXPECT_EQ(headless::soundCueSilences(), 1u);
    const std::vector<uint8_t> shown = backBufferCopy();
    EXPECT_EQ(shown, renderedMenu("SOUND: OFF"));

    startRoundFromMenu();
    blockAhead(0);
    blockAhead(1);
    frame();
    ASSERT_TRUE(statisticsShown());
    EXPECT_EQ(cues(), Cues{}) << "a round with the sound off";

    flushSettings();
    const std::vector<uint8_t> file = readFileBytes(kSettingsFile);
    EXPECT_NE(std::string(file.begin(), file.end()).find("sound = off"), std::string::npos);
    resetSettings();
    std::FILE* messages = std::tmpfile();
    loadSettings(messages);
    std::fclose(messages);
    EXPECT_FALSE(soundSwitchedOn()) << "the next start";

    backToMenu();
    tap({key::m});
    frame();
    EXPECT_TRUE(soundSwitchedOn());
    EXPECT_EQ(headless::soundCueSilences(), 1u) << "switching on silences nothing";
    frame();
    startRoundFromMenu();
    EXPECT_EQ(cues(), (Cues{Cue::getReady}));
}

// M on the setup screen: its line beside the legend says where the switch
// stands, and nothing else changes.
TEST_F(RoundSoundsTest, TheSwitchOnTheSetupScreen) {
    showSetup();
    EXPECT_TRUE(shows(10, 210, "M   - SOUND: ON", 23));
    const std::vector<uint8_t> before = headless::lastFrame();
    press({key::m});
    EXPECT_EQ(handler(), &setupKeys);
    EXPECT_FALSE(soundSwitchedOn());
    EXPECT_TRUE(shows(10, 210, "M   - SOUND: OFF", 23));
    EXPECT_TRUE(sameOutsideRows(before, 210, 230));
    press({key::m});
    EXPECT_TRUE(soundSwitchedOn());
    EXPECT_EQ(headless::lastFrame(), before);
}

// A joined game follows the host's switch: its menu says it and its rounds
// keep it, while its own brask.conf keeps its own, which is back once it
// follows no more.
TEST_F(RoundSoundsTest, AJoinedGameFollowsTheHostsSwitch) {
    GameFixture::seat({0, 1});
    followSoundSwitch(0);
    EXPECT_EQ(headless::soundCueSilences(), 1u) << "what still played stops";
    frame();
    EXPECT_EQ(backBufferCopy(), renderedMenu("SOUND: OFF"));
    startRoundFromMenu();
    EXPECT_EQ(cues(), Cues{});
    EXPECT_TRUE(settingOn("sound")) << "its own switch is as it was";
    followSoundSwitch(-1);
    EXPECT_TRUE(soundSwitchedOn());
    followSoundSwitch(0);
    followSoundSwitch(1);
    EXPECT_TRUE(soundSwitchedOn());
    followSoundSwitch(-1);
}

}  // namespace
