// The end of a match: the winner screen comes instead of the statistics
// exactly when the rule says, and its keys.
#include <gtest/gtest.h>

#include <cstring>

#include "game/match.h"
#include "game/settings.h"
#include "screens/replay_screen.h"
#include "screens/winner_screen.h"
#include "support/game_fixture.h"

namespace {

class WinnerScreenTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        resetSettings();
        ASSERT_TRUE(changeSetting("target", "50"));
        seat({0, 1});
    }

    // A round in which seat 0 goes out first (0 points) and seat 1 second
    // (1 point); nobody survives.
    void playScoredRound() {
        startRoundFromMenu();
        ASSERT_TRUE(playing());
        blockAhead(0);
        frame();
        blockAhead(1);
        frame();
    }

    // The screen a round ends in takes keys again.
    void waitOutQuietSecond() { frames(kRoundEndQuietPolls); }

    static bool winnerShown() { return handler() == winnerKeys; }
};

}  // namespace

TEST_F(WinnerScreenTest, ComesWhenTheRoundTakesOneSeatToTheTarget) {
    g_players[1]->totalScore = 49;
    g_players[0]->totalScore = 30;
    const int32_t roundsBefore = g_matchRounds;
    playScoredRound();
    EXPECT_TRUE(winnerShown());
    EXPECT_EQ(g_players[1]->totalScore, 50);
    EXPECT_EQ(g_matchRounds, roundsBefore + 1);
    // WINNER above, the name large in the seat's colour below it.
    EXPECT_GT(countInRows(100, 120), 0);
    int inColour = 0;
    for (int32_t y = 160; y < 240; ++y)
        for (int32_t x = 0; x < 800; ++x) inColour += pixel(x, y) == g_players[1]->shownColor() ? 1 : 0;
    EXPECT_GT(inColour, 200);
}

TEST_F(WinnerScreenTest, ThePlacesNameTheSeatsInTheirColours) {
    seat({0, 1, 2, 3});
    // Colours the palette shows as they are, each its own.
    const uint8_t colours[] = {60, 120, 180, 210};
    const int32_t totals[] = {20, 49, 35, 5};
    for (int s = 0; s < 4; ++s) {
        g_players[s]->color = colours[s];
        g_players[s]->totalScore = totals[s];
    }
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b) ASSERT_NE(g_players[a]->shownColor(), g_players[b]->shownColor());
    showWinner(1);
    // 1st seat 2, 2nd seat 3, 3rd seat 1: seat 4 is not among them.
    const int32_t placeRows[] = {300, 320, 340};
    const int places[] = {1, 2, 0};
    for (int place = 0; place < 3; ++place) {
        int inColour = 0;
        for (int32_t y = placeRows[place]; y < placeRows[place] + 18; ++y)
            for (int32_t x = 0; x < 800; ++x) inColour += pixel(x, y) == g_players[places[place]]->shownColor() ? 1 : 0;
        EXPECT_GT(inColour, 20) << "place " << place + 1;
    }
    int fourth = 0;
    for (int32_t y = 290; y < 400; ++y)
        for (int32_t x = 0; x < 800; ++x) fourth += pixel(x, y) == g_players[3]->shownColor() ? 1 : 0;
    EXPECT_EQ(fourth, 0);
}

TEST_F(WinnerScreenTest, NoWinnerBelowTheTargetOrLevelAtTheTop) {
    const struct {
        const char* what;
        int32_t total0;
        int32_t total1;
    } cases[] = {{"below", 30, 40}, {"level at the top after the round", 51, 50}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g_players[0]->totalScore = c.total0;
        g_players[1]->totalScore = c.total1;
        playScoredRound();
        EXPECT_TRUE(statisticsShown());
        backToMenu();
    }
}

TEST_F(WinnerScreenTest, SpaceStartsANewMatchWithTheRosterKept) {
    std::strcpy(g_players[1]->name, "Anna");
    g_players[1]->totalScore = 60;
    playScoredRound();
    ASSERT_TRUE(winnerShown());
    const int32_t match = g_matchNumber;
    waitOutQuietSecond();
    tap({key::space});
    frame();
    EXPECT_EQ(handler(), menuKeys);
    EXPECT_EQ(g_matchNumber, match + 1);
    EXPECT_EQ(g_matchRounds, 0);
    for (const Player* player : g_players) {
        EXPECT_EQ(player->totalScore, 0);
        EXPECT_EQ(player->games, 0);
    }
    EXPECT_STREQ(g_players[1]->name, "Anna");
    EXPECT_EQ(g_players[0]->active, 1);
    EXPECT_EQ(g_players[1]->active, 1);
}

// A seat still steering at the deciding round's end (seat 8 turns with
// SPACE) must not start the next match: for a second the screen takes no key.
TEST_F(WinnerScreenTest, TakesNoKeyForItsFirstSecond) {
    g_players[1]->totalScore = 60;
    playScoredRound();
    ASSERT_TRUE(winnerShown());
    const int32_t match = g_matchNumber;
    for (int poll = 0; poll < kRoundEndQuietPolls; ++poll) {
        if (poll % 2 == 0) tap({key::space});
        frame();
    }
    EXPECT_TRUE(winnerShown());
    EXPECT_EQ(g_matchNumber, match);
    EXPECT_EQ(g_players[1]->totalScore, 61);
    tap({key::space});
    frame();
    EXPECT_EQ(handler(), menuKeys);
    EXPECT_EQ(g_matchNumber, match + 1);
}

TEST_F(WinnerScreenTest, EscapeKeepsTheTotals) {
    g_players[1]->totalScore = 60;
    playScoredRound();
    ASSERT_TRUE(winnerShown());
    const int32_t match = g_matchNumber;
    waitOutQuietSecond();
    tap({key::escape});
    frame();
    EXPECT_EQ(handler(), menuKeys);
    EXPECT_EQ(g_running.load(), 1) << "ESC here leaves the screen, not the game";
    EXPECT_EQ(g_players[1]->totalScore, 61);
    EXPECT_EQ(g_players[1]->games, 1);
    EXPECT_EQ(g_matchNumber, match);
}

TEST_F(WinnerScreenTest, RoundsLeftWithEscapeNeverEndAMatch) {
    g_players[1]->totalScore = 80;
    const int32_t rounds = g_matchRounds;
    startRoundFromMenu();
    ASSERT_TRUE(playing());
    tap({key::escape});
    frame();
    EXPECT_EQ(handler(), menuKeys);
    EXPECT_EQ(g_matchRounds, rounds);
}

TEST_F(WinnerScreenTest, RWatchesTheDecidingRoundAndComesBack) {
    g_players[1]->totalScore = 49;
    playScoredRound();
    ASSERT_TRUE(winnerShown());
    const std::vector<uint8_t> shown = backBufferCopy();
    const int32_t rounds = g_matchRounds;
    waitOutQuietSecond();
    tap({key::r});
    frame();
    ASSERT_TRUE(g_replayShown);
    frames(20);  // the replay's end still under REPLAY: it ends by itself two seconds on
    tap({key::escape});
    frame();
    EXPECT_FALSE(g_replayShown);
    EXPECT_TRUE(winnerShown());
    EXPECT_EQ(backBufferCopy(), shown);
    // The replayed round was no new round of the match.
    EXPECT_EQ(g_matchRounds, rounds);
    EXPECT_EQ(g_players[1]->totalScore, 50);
}
