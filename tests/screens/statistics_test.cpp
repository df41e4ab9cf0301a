// The statistics table: rows, formats and its key.
#include <gtest/gtest.h>

#include <cstring>

#include "support/game_fixture.h"

namespace {

class StatisticsTest : public GameFixture {};

constexpr const char* kHeader = "Name        Survived  Escaped   Score  Victories  Games  Escapes   Total Score";

}  // namespace

TEST_F(StatisticsTest, RowsFormatsAndPlaces) {
    seat({1, 4, 9});
    Player& a = *g_players[1];
    std::memcpy(a.name, "ABCDEFGHIJKLMNO", 16);  // 15 characters: the first 11 show
    a.alive = 1;
    a.roundScore = 9;
    a.victories = 3;
    a.games = 12;
    a.escapes = 1;
    a.totalScore = 123456;
    Player& b = *g_players[4];
    b.escaped = 1;
    b.roundScore = 26;
    b.games = 1;
    b.escapes = 1;
    b.totalScore = -40;
    // Seat 10 keeps its defaults. Inactive seats leave no gap.
    showStatistics();
    const std::vector<uint8_t> shown = backBufferCopy();
    EXPECT_EQ(shown,
              renderedLines({
                  {300, 100, "  Player Statistics", 25},
                  {10, 150, kHeader, 80},
                  {10, 170, "ABCDEFGHIJK      YES       NO       9          3     12        1        123456", 80},
                  {10, 190, "Player 5         YES      YES      26          0      1        1           -40", 80},
                  {10, 210, "Player10          NO       NO       0          0      0        0             0", 80},
                  {300, 530, "Press Space to continue", 25},
              }));
    EXPECT_EQ(handler(), statisticsKeys);
}

TEST_F(StatisticsTest, TenSeatsStandOnRows170To350) {
    for (Player* p : g_players) p->active = 1;
    tap({key::s});
    const uint64_t blanks = headless::verticalBlanks();
    frame();
    ASSERT_TRUE(statisticsShown());
    // Leaving the menu waits five blanks.
    EXPECT_EQ(headless::verticalBlanks() - blanks, 6u);
    const int32_t cell = 20;
    for (int32_t row = 170; row <= 350; row += 20) EXPECT_GT(countInRows(row, row + cell - 2), 0) << row;
    EXPECT_EQ(countInRows(370, 530), 0);
    EXPECT_EQ(countInRows(0, 100), 0);
    EXPECT_GT(countInRows(530, 550), 0);
    // The captured screen shows the same table.
    const std::vector<uint8_t>& screen = headless::lastFrame();
    int rowPixels = 0;
    for (int32_t x = 0; x < 799; ++x) rowPixels += screen[350 * 800 + x] != 0 || screen[355 * 800 + x] != 0;
    EXPECT_GT(rowPixels, 0);
}

TEST_F(StatisticsTest, NoActiveSeatShowsTitleHeaderAndFooterOnly) {
    seat({});
    showStatistics();
    EXPECT_GT(countInRows(100, 120), 0);
    EXPECT_GT(countInRows(150, 170), 0);
    EXPECT_EQ(countInRows(170, 530), 0);
    EXPECT_GT(countInRows(530, 550), 0);
}

TEST_F(StatisticsTest, ReachedAtRoundEndWaitsForNoBlank) {
    startRoundFromMenu();
    blockAhead(0);
    blockAhead(1);
    const uint64_t blanks = headless::verticalBlanks();
    frame();
    ASSERT_TRUE(statisticsShown());
    EXPECT_EQ(headless::verticalBlanks() - blanks, 1u);
}

TEST_F(StatisticsTest, OnlySpaceLeadsBackToTheMenu) {
    tap({key::s});
    frame();
    ASSERT_TRUE(statisticsShown());
    tap({key::escape, key::returnKey, key::s, key::pause});
    frame();
    EXPECT_TRUE(statisticsShown());
    EXPECT_EQ(g_running.load(), 1);
    tap({key::space});
    frame();
    EXPECT_EQ(handler(), menuKeys);
    EXPECT_EQ(g_screen, 1);
}
