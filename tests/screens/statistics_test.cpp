// The statistics table: rows, formats and its key.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "support/game_fixture.h"
#include "support/temp_dir.h"

namespace {

// Its own folder: a round played here leaves its replay behind.
class StatisticsTest : public GameFixture {
protected:
    TempDir dir;

    // Rows [top, top + 20) of a whole back buffer.
    static std::vector<uint8_t> band(const std::vector<uint8_t>& buffer, int32_t top) {
        const size_t pitch = static_cast<size_t>(g_display->pitch);
        return std::vector<uint8_t>(buffer.begin() + static_cast<std::ptrdiff_t>(top * pitch),
                                    buffer.begin() + static_cast<std::ptrdiff_t>((top + 20) * pitch));
    }
    // Whether the footer row shows exactly text.
    static bool footerIs(const char* text) {
        const std::vector<uint8_t> shown = band(backBufferCopy(), 530);
        return shown == band(renderedLines({{300, 530, text, 40}}), 530);
    }
};

constexpr const char* kHeader = "Name        Survived  Escaped   Score  Victories  Games  Escapes   Total Score";
constexpr const char* kFooter = "SPACE - CONTINUE";
constexpr const char* kFooterWithReplay = "SPACE - CONTINUE   R - WATCH AGAIN";

uint32_t colourOf(int seat) { return paletteEntryColour(g_players[seat]->shownColor()); }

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
    // Each name in its seat's colour, as on the setup screen.
    EXPECT_EQ(shown,
              renderedLines({
                  {300, 100, "  Player Statistics", 25},
                  {10, 150, kHeader, 80},
                  {10, 170, "                 YES       NO       9          3     12        1        123456", 80},
                  {10, 170, "ABCDEFGHIJK", 11, colourOf(1)},
                  {10, 190, "                 YES      YES      26          0      1        1           -40", 80},
                  {10, 190, "Player 5", 11, colourOf(4)},
                  {10, 210, "                  NO       NO       0          0      0        0             0", 80},
                  {10, 210, "Player10", 11, colourOf(9)},
                  {300, 530, kFooter, 40},
              }));
    EXPECT_NE(colourOf(1), colourOf(4));
    EXPECT_NE(colourOf(4), colourOf(9));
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

TEST_F(StatisticsTest, CountsWiderThanTheirColumnsShowWholeWhereTheRowHasRoom) {
    constexpr int32_t kMax = INT32_MAX;
    struct Case {
        int32_t score, victories, games, escapes, total;
        const char* row;  // without the name
    };
    const Case cases[] = {
        // Games take the room the columns after them leave; nothing is cut.
        {0, 0, kMax, 0, 0, "                  NO       NO       0          0 2147483647    0             0"},
        {1, 123456789, 99999, 1234567, kMax,
         "                  NO       NO       1  123456789  99999  1234567    2147483647"},
        // Too wide for one row: the widest counts say only how large they are.
        {kMax, kMax, kMax, kMax, kMax, "                  NO       NO 2147483647 2147483647 >9999999 >9999999 2147483647"},
        {-1000000, INT_MIN, INT_MIN, INT_MIN, INT_MIN,
         "                  NO       NO -1000000 -2147483648 <-999999 <-999999 -2147483648"},
    };
    seat({0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        Player& p = *g_players[0];
        p.roundScore = c.score;
        p.victories = c.victories;
        p.games = c.games;
        p.escapes = c.escapes;
        p.totalScore = c.total;
        showStatistics();
        EXPECT_EQ(band(backBufferCopy(), 170),
                  band(renderedLines({{10, 170, c.row, 80}, {10, 170, "Player 1", 11, colourOf(0)}}), 170));
    }
}

TEST_F(StatisticsTest, FooterNamesTheReplayOnceThereIsARoundToWatch) {
    // Nothing played yet: R would have nothing to show.
    tap({key::s});
    frame();
    ASSERT_TRUE(statisticsShown());
    EXPECT_TRUE(footerIs(kFooter));
    tap({key::space});
    frames(2);  // SPACE up again before it starts the round

    // At a round's end, before its replay is written, and again from the
    // menu afterwards.
    startRoundFromMenu();
    blockAhead(0);
    blockAhead(1);
    frame();
    ASSERT_TRUE(statisticsShown());
    EXPECT_TRUE(footerIs(kFooterWithReplay));
    frames(kRoundEndQuietPolls);
    tap({key::space});
    frame();
    tap({key::s});
    frame();
    ASSERT_TRUE(statisticsShown());
    EXPECT_TRUE(footerIs(kFooterWithReplay));
}

// A seat still steering at a round's end (seat 8 turns with SPACE) must not
// skip the table: for its first second it takes no key; from the menu's S
// it takes them at once.
TEST_F(StatisticsTest, AfterARoundTheTableTakesNoKeyForItsFirstSecond) {
    struct Case {
        const char* what;
        int32_t code;
    };
    const Case cases[] = {
        {"SPACE", key::space},
        {"START on a pad", platform::kPadCodeBase + platform::padInput::start},
    };
    const auto press = [](int32_t code) {
        if (code < kKeyboardCodeCount) {
            headless::keyDown(code);
        } else {
            headless::padDown(code);
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        backToMenu();
        startRoundFromMenu();
        blockAhead(0);
        blockAhead(1);
        frame();
        ASSERT_TRUE(statisticsShown());
        // Pressed in the table's first poll and again late in its quiet
        // second, each let go in the next poll.
        for (int poll = 0; poll < kRoundEndQuietPolls; ++poll) {
            if (poll == 0 || poll == kRoundEndQuietPolls - 2) press(c.code);
            frame();
            headless::releaseAllKeys();
            headless::padUp(c.code);
            EXPECT_TRUE(statisticsShown()) << "poll " << poll;
        }
        press(c.code);
        frame();
        headless::releaseAllKeys();
        headless::padUp(c.code);
        EXPECT_EQ(handler(), menuKeys) << "a second on, the key is taken";
    }

    // From the menu there is nothing to guard against.
    backToMenu();
    tap({key::s});
    frame();
    ASSERT_TRUE(statisticsShown());
    tap({key::space});
    frame();
    EXPECT_EQ(handler(), menuKeys);
}
