/*
 * Checks the ten seats behind g_players: what createRoster gives them, what resetSeat restores or
 * leaves alone, and where setStartPositions puts them. The players are globals, so the fixture
 * builds the roster anew for each test. It first points g_display at a display in memory, because
 * the new players take their back buffer and pitch from it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/player.h"
#include "game/roster.h"
#include "input/key_names.h"
#include "support/buffer_display.h"
#include "video/seat_colours.h"

namespace {

class RosterTest : public ::testing::Test {
protected:
    BufferDisplay screen{1024};
    Display* savedDisplay = nullptr;

    void SetUp() override {
        savedDisplay = g_display;
        // Has to come before createRoster, or the players would hold the buffer of whichever
        // display was set earlier.
        g_display = &screen.display;
        createRoster();
    }
    // The screen goes away with the fixture, so the global must not keep pointing at it.
    void TearDown() override { g_display = savedDisplay; }
};

TEST_F(RosterTest, DefaultsAfterCreation) {
    // The tenth name drops the space, which keeps all ten at eight characters.
    const char* expectedNames[kSeatCount] = {"Player 1", "Player 2", "Player 3", "Player 4", "Player 5",
                                             "Player 6", "Player 7", "Player 8", "Player 9", "Player10"};
    for (int seat = 0; seat < kSeatCount; ++seat) {
        SCOPED_TRACE(seat);
        const Player& p = *g_players[seat];
        EXPECT_STREQ(p.name, expectedNames[seat]);
        // The bytes behind the terminator matter as well, since a record image stores the name's
        // full length.
        for (size_t i = std::strlen(p.name); i < sizeof p.name; ++i) EXPECT_EQ(p.name[i], 0);
        EXPECT_EQ(p.active, seat < 2 ? 1 : 0);
        EXPECT_EQ(p.human, 1);
        // Each seat its own colour: the first two players can tell their
        // cycles apart without touching a dialog.
        EXPECT_EQ(p.color, kSeatColours[seat]);
        // Looking only at earlier seats is enough: over the whole loop each pair is compared once.
        for (int other = 0; other < seat; ++other) EXPECT_NE(p.color, g_players[other]->color) << other;
        EXPECT_EQ(p.clearance, 4);
        EXPECT_EQ(p.backBuffer, screen.memory.data());
        EXPECT_EQ(p.backBufferPitch, 1024);
        EXPECT_EQ(p.noise, 8);
        EXPECT_EQ(p.hasteChance, 800);
        EXPECT_EQ(p.rightTurns, 0);
        EXPECT_EQ(p.leftTurns, 0);
        EXPECT_EQ(p.hasteCooldown, 0);
        EXPECT_EQ(p.prev, nullptr);
        EXPECT_EQ(p.next, nullptr);
        for (int32_t v : {p.totalScore, p.victories, p.escapes, p.games, p.roundScore, p.alive, p.escaped,
                          p.x, p.y, p.direction, p.spare0, p.spare1, p.spare2, p.spare3, p.spare4,
                          p.probeEndX, p.probeEndY}) {
            EXPECT_EQ(v, 0);
        }
    }
}

TEST_F(RosterTest, DefaultKeysShowTheirNames) {
    const char* expected[kSeatCount][2] = {
        {"LCONTROL", "LALT"}, {"LEFT", "RIGHT"},     {"V", "B"},     {"N", "M"},       {"CAPITAL", "LSHIFT"},
        {"Q", "1"},           {"NUMPAD0", "NUMPADDOT"}, {"SPACE", "RALT"}, {"NEXT", "PRIOR"}, {"NUMPAD+", "NUMPAD-"},
    };
    for (int seat = 0; seat < kSeatCount; ++seat) {
        EXPECT_STREQ(g_keyNames.nameOf(g_players[seat]->leftKey), expected[seat][0]) << seat;
        EXPECT_STREQ(g_keyNames.nameOf(g_players[seat]->rightKey), expected[seat][1]) << seat;
    }
    // The names above depend on the key name table, so the first and last codes are also checked
    // as plain numbers.
    EXPECT_EQ(g_players[0]->leftKey, 0x1D);
    EXPECT_EQ(g_players[9]->rightKey, 0x4A);
}

TEST_F(RosterTest, ResetSeatKeepsKeysPositionAndTuning) {
    // Moves each field checked below away from its default first, so that resetting and keeping
    // can be told apart.
    Player& p = *g_players[3];
    p.leftKey = 0x1E;
    p.rightKey = 0x20;
    p.noise = 55;
    p.hasteChance = 12345;
    p.rightTurns = 7;
    p.leftTurns = -7;
    p.x = 111;
    p.y = 222;
    p.direction = 2;
    p.clearance = 9;
    p.spare0 = 5;
    p.active = 1;
    p.human = 0;
    p.color = 17;
    p.totalScore = 40;
    p.victories = 3;
    p.escapes = 2;
    p.games = 9;
    p.roundScore = 6;
    p.alive = 1;
    p.escaped = 1;
    // Three characters longer than "Player 4", so a reset that copied only the new name would
    // leave old letters behind its terminator.
    std::strcpy(p.name, "LONGER NAME");

    resetSeat(3);

    EXPECT_STREQ(p.name, "Player 4");
    for (size_t i = std::strlen(p.name); i < sizeof p.name; ++i) EXPECT_EQ(p.name[i], 0) << i;
    EXPECT_EQ(p.active, 0);
    EXPECT_EQ(p.human, 1);
    EXPECT_EQ(p.color, kSeatColours[3]);
    for (int32_t v : {p.totalScore, p.victories, p.escapes, p.games, p.roundScore, p.alive, p.escaped}) {
        EXPECT_EQ(v, 0);
    }
    // From here on the values must be those set above: keys, tuning, turn counters and position
    // are outside what a seat reset covers.
    EXPECT_EQ(p.leftKey, 0x1E);
    EXPECT_EQ(p.rightKey, 0x20);
    EXPECT_EQ(p.noise, 55);
    EXPECT_EQ(p.hasteChance, 12345);
    EXPECT_EQ(p.rightTurns, 7);
    EXPECT_EQ(p.leftTurns, -7);
    EXPECT_EQ(p.x, 111);
    EXPECT_EQ(p.y, 222);
    EXPECT_EQ(p.direction, 2);
    EXPECT_EQ(p.clearance, 9);
    EXPECT_EQ(p.spare0, 5);
}

TEST_F(RosterTest, ResetSeatOutsideTheRosterChangesNothing) {
    std::strcpy(g_players[0]->name, "Keep");
    // The nearest indexes on either side of the valid range 0 to 9, with both end seats checked
    // for damage.
    resetSeat(-1);
    resetSeat(kSeatCount);
    EXPECT_STREQ(g_players[0]->name, "Keep");
    EXPECT_STREQ(g_players[9]->name, "Player10");
}

TEST_F(RosterTest, StartPositionsInFacingPairs) {
    // An inactive seat is placed like the others, and placing it neither activates it nor clears
    // its turn counters.
    g_players[4]->active = 0;
    g_players[4]->leftTurns = 3;
    setStartPositions();
    // Even seats start at x 150 with direction 1, odd ones at x 650 with direction 3. Each pair
    // shares a row 90 below the previous one: seat 7 is in the fourth pair, so its y is 70 + 3 *
    // 90 = 340.
    const struct {
        int seat, x, y, direction;
    } cases[] = {
        {0, 150, 70, 1},  {1, 650, 70, 3},  {2, 150, 160, 1}, {3, 650, 160, 3}, {4, 150, 250, 1},
        {5, 650, 250, 3}, {6, 150, 340, 1}, {7, 650, 340, 3}, {8, 150, 430, 1}, {9, 650, 430, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seat);
        EXPECT_EQ(g_players[c.seat]->x, c.x);
        EXPECT_EQ(g_players[c.seat]->y, c.y);
        EXPECT_EQ(g_players[c.seat]->direction, c.direction);
    }
    EXPECT_EQ(g_players[4]->active, 0);
    EXPECT_EQ(g_players[4]->leftTurns, 3);
    EXPECT_STREQ(g_players[4]->name, "Player 5");
}

}  // namespace
