#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "effects/random.h"
#include "game/computer_level.h"
#include "game/field_hash.h"
#include "game/level_match.h"
#include "game/player.h"
#include "game/room_search.h"
#include "support/buffer_display.h"
#include "support/headless_game.h"

namespace {

// A seat on an empty field with the arena wall, pitch wider than a row.
class LevelField : public ::testing::Test {
protected:
    BufferDisplay screen{1024};
    Player seat{screen.display.backBuffer, screen.display.pitch, 4};

    void SetUp() override {
        for (int32_t x = 30; x <= 770; ++x) screen.at(x, 30) = screen.at(x, 570) = 250;
        for (int32_t y = 30; y <= 570; ++y) screen.at(30, y) = screen.at(770, y) = 250;
        seat.human = 0;
        seat.alive = 1;
        seat.noise = 0;
        seat.hasteChance = 0;
        g_random.seed(99);
    }
    void line(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x) screen.at(x, y) = 9;
    }
    // A cycle at (400, 300) heading right came along row 300 from column
    // 360 and meets a wall at column 402: on one side (up: -1, down: +1)
    // its trail and two lines close a room of 40 x 20 pixels, the other
    // side is open.
    void closedRoomBeside(int side) {
        line(402, 200, 402, 400);
        line(360, 300, 399, 300);
        const int32_t far = 300 + 20 * side;
        line(360, std::min(300, far), 360, std::max(300, far));
        line(360, far, 402, far);
        place(400, 300, 1);
    }
    void place(int32_t x, int32_t y, int32_t direction) {
        seat.x = x;
        seat.y = y;
        seat.direction = direction;
    }
};

TEST_F(LevelField, RoomSearchTellsClosedRoomsNarrowGapsAndWaysOut) {
    // A closed 20 x 20 box: 10 x 10 places of a two-pixel lattice at most.
    line(100, 100, 121, 100);
    line(100, 121, 121, 121);
    line(100, 100, 100, 121);
    line(121, 100, 121, 121);
    RoomSearch inBox(screen.display.backBuffer, screen.display.pitch, 2);
    const RoomResult box = inBox.search({RoomStart{110, 110, true}, RoomStart{}, RoomStart{}}, 1000);
    EXPECT_FALSE(box.open[0]);
    EXPECT_EQ(box.room[0], 100);

    // The same box with a one-pixel gap in its side on an odd row: no way
    // through for a head that moves two pixels at a time from an even one,
    // one for a head that moves one.
    screen.at(121, 111) = 0;
    RoomSearch byTwo(screen.display.backBuffer, screen.display.pitch, 2);
    EXPECT_FALSE(byTwo.search({RoomStart{110, 110, true}, RoomStart{}, RoomStart{}}, 1000).open[0]);
    RoomSearch byOne(screen.display.backBuffer, screen.display.pitch, 1);
    EXPECT_TRUE(byOne.search({RoomStart{110, 110, true}, RoomStart{}, RoomStart{}}, 1000).open[0]);

    // Two starts in one region are one room; a pixel marked as about to be
    // painted closes the way that runs over it.
    RoomSearch twoStarts(screen.display.backBuffer, screen.display.pitch, 2);
    const RoomResult both = twoStarts.search({RoomStart{104, 104, true}, RoomStart{116, 116, true}, RoomStart{}}, 1000);
    EXPECT_EQ(both.room[0], 100);
    EXPECT_EQ(both.room[1], 100);
    RoomSearch split(screen.display.backBuffer, screen.display.pitch, 2);
    for (int32_t y = 101; y <= 120; ++y) split.block(111, y);
    const RoomResult halves = split.search({RoomStart{104, 104, true}, RoomStart{116, 116, true}, RoomStart{}}, 1000);
    EXPECT_LT(halves.room[0], 100);
    EXPECT_LT(halves.room[1], 100);

    // A gap in the arena wall is a way out, counted in moves from the start;
    // of two starts, the one that gets there first has it.
    for (int32_t x = 390; x <= 410; ++x) screen.at(x, 30) = 0;
    const std::pair<int32_t, int32_t> ways[] = {{40, 6}, {80, 26}};
    for (const auto& [startY, moves] : ways) {
        RoomSearch out(screen.display.backBuffer, screen.display.pitch, 2);
        const RoomResult exit = out.search({RoomStart{400, startY, true}, RoomStart{}, RoomStart{}}, 5000);
        EXPECT_TRUE(exit.open[0]);
        EXPECT_EQ(exit.exitSteps[0], moves);
    }
    RoomSearch race(screen.display.backBuffer, screen.display.pitch, 2);
    const RoomResult first = race.search({RoomStart{400, 80, true}, RoomStart{}, RoomStart{400, 40, true}}, 5000);
    EXPECT_EQ(first.exitSteps[2], 6);
    EXPECT_EQ(first.exitSteps[0], -1);
}

// Straight on is blocked; one turn leads into a closed room, the other
// into the open: the levels that look ahead take the open side.
TEST_F(LevelField, LookingAheadTurnsAwayFromAClosedRoom) {
    for (const uint8_t level : {uint8_t{2}, uint8_t{3}}) {
        for (const int side : {-1, 1}) {
            SCOPED_TRACE(testing::Message() << "level " << int{level} << " side " << side);
            std::fill(screen.memory.begin(), screen.memory.end(), 0);
            closedRoomBeside(side);
            seat.level = level;
            seat.decide(2);
            EXPECT_EQ(seat.direction, side < 0 ? 2 : 0);
            EXPECT_EQ(seat.x, 400) << "a decision never moves the head";
        }
    }
}

// The one-key seat's press turns a quarter turn to the side with more room.
TEST_F(LevelField, OneKeyTurnsToTheSaferSide) {
    struct Case {
        const char* where;
        int side;  // closed room up (-1) or down (+1); 0: none
        int32_t x, y, direction;
        int32_t expected;  // heading after the press
    };
    const Case cases[] = {
        {"closed room above", -1, 400, 300, 1, 2},
        {"closed room below", 1, 400, 300, 1, 0},
        {"heading up along the left wall", 0, 34, 300, 0, 1},
        {"heading left along the top wall", 0, 400, 34, 3, 2},
        {"heading down along the right wall", 0, 766, 300, 2, 3},
        {"heading right along the bottom wall", 0, 400, 566, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        std::fill(screen.memory.begin(), screen.memory.end(), 0);
        SetUp();
        if (c.side != 0) closedRoomBeside(c.side);
        place(c.x, c.y, c.direction);
        const uint32_t before = g_random.state;
        seat.turnSafer(2);
        EXPECT_EQ(seat.direction, c.expected);
        EXPECT_EQ(g_random.state, before) << "the turn draws nothing";
    }
}

// Whole rounds of each level against NORMAL: the same seed plays the same
// round, to the pixel; another seed another one.
TEST(LevelRounds, EachLevelPlaysReproduciblyFromTheGenerator) {
    startHeadlessGame();
    for (const ComputerLevel level : {ComputerLevel::easy, ComputerLevel::hard, ComputerLevel::master}) {
        SCOPED_TRACE(levelName(level));
        const MatchRound first = playMatchRound(level, ComputerLevel::normal, 5, 0);
        const uint64_t firstField = fieldHash(*g_display);
        const MatchRound again = playMatchRound(level, ComputerLevel::normal, 5, 0);
        EXPECT_EQ(fieldHash(*g_display), firstField);
        EXPECT_EQ(again.frames, first.frames);
        EXPECT_EQ(again.pointsA, first.pointsA);
        EXPECT_EQ(again.pointsB, first.pointsB);
        playMatchRound(level, ComputerLevel::normal, 6, 0);
        EXPECT_NE(fieldHash(*g_display), firstField);
        EXPECT_GT(first.frames, 10u);
    }
    stopHeadlessGame();
}

TEST(LevelNames, StepAndNamesCoverEveryByte) {
    for (int byte = 0; byte < 256; ++byte) {
        Player player;
        player.level = static_cast<uint8_t>(byte);
        const ComputerLevel level = levelOf(player);
        if (byte > 3) {
            EXPECT_EQ(level, ComputerLevel::normal) << byte;
        }
        player.level = nextLevel(player.level);
        // From any byte the step lands on a level, and four steps go round.
        const uint8_t first = player.level;
        EXPECT_LE(first, 3);
        for (int i = 0; i < 4; ++i) player.level = nextLevel(player.level);
        EXPECT_EQ(player.level, first);
    }
    ComputerLevel parsed{};
    EXPECT_TRUE(levelNamed("master", parsed));
    EXPECT_EQ(parsed, ComputerLevel::master);
    EXPECT_FALSE(levelNamed("MASTERS", parsed));
    EXPECT_FALSE(levelNamed("", parsed));
}

}  // namespace
