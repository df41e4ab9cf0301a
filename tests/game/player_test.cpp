/*
 * Pins down how a Player is built, turned and assigned. Turning steps the direction through 0 to 3
 * and moves two counters in opposite directions, so their sum stays constant even when one of them
 * wraps. Assignment is not a plain copy: most fields travel, the tuning values return to fixed
 * defaults, and the list links, turn counters and a few others keep what the target held. The
 * tests therefore give source and target different values before comparing.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "game/player.h"

namespace {

uint8_t g_buffer[64];

TEST(Player, ConstructorsGiveDefaults) {
    Player seat{g_buffer, 1024, 4};
    EXPECT_EQ(seat.backBuffer, g_buffer);
    EXPECT_EQ(seat.backBufferPitch, 1024);
    EXPECT_EQ(seat.clearance, 4);
    EXPECT_EQ(seat.noise, 8);
    EXPECT_EQ(seat.hasteChance, 800);
    EXPECT_EQ(seat.rightTurns, 0);
    EXPECT_EQ(seat.leftTurns, 0);
    EXPECT_EQ(seat.spare1, 0);
    EXPECT_EQ(seat.hasteCooldown, 0);

    Player backup;
    EXPECT_EQ(backup.noise, 0);
    EXPECT_EQ(backup.hasteChance, 0);
    EXPECT_EQ(backup.backBuffer, nullptr);
    EXPECT_EQ(backup.clearance, 0);
    EXPECT_EQ(backup.name[0], '\0');
}

TEST(Player, Turns) {
    const struct {
        int32_t from;
        bool right;
        int32_t to;
    } cases[] = {
        {0, false, 3}, {1, false, 0}, {2, false, 1}, {3, false, 2},
        {0, true, 1},  {1, true, 2},  {2, true, 3},  {3, true, 0},
    };
    for (const auto& c : cases) {
        Player p{g_buffer, 800, 4};
        p.direction = c.from;
        if (c.right) {
            p.turnRight();
        } else {
            p.turnLeft();
        }
        EXPECT_EQ(p.direction, c.to) << c.from << (c.right ? " right" : " left");
        // The counters are net values, not totals: a right turn adds one to rightTurns and takes
        // one from leftTurns, and a left turn does the reverse.
        EXPECT_EQ(p.rightTurns, c.right ? 1 : -1);
        EXPECT_EQ(p.leftTurns, c.right ? -1 : 1);
    }
}

TEST(Player, LeftThenRightRestoresEverything) {
    Player p{g_buffer, 800, 4};
    p.direction = 2;
    p.rightTurns = 5;
    p.leftTurns = -2;
    p.turnLeft();
    p.turnRight();
    EXPECT_EQ(p.direction, 2);
    EXPECT_EQ(p.rightTurns, 5);
    EXPECT_EQ(p.leftTurns, -2);
}

TEST(Player, TurnCountersKeepTheirSumAndWrap) {
    Player p{g_buffer, 800, 4};
    p.rightTurns = INT32_MAX;  // a save file may bring anything
    p.leftTurns = 17;
    // Added as unsigned because INT32_MAX + 17 would overflow a signed int, which is undefined,
    // while unsigned addition wraps.
    const uint32_t sum = static_cast<uint32_t>(p.rightTurns) + static_cast<uint32_t>(p.leftTurns);
    const bool sequence[] = {true, true, false, true, false, false, false, true, true, true};
    int32_t direction = p.direction;
    for (bool right : sequence) {
        if (right) {
            p.turnRight();
            direction = (direction + 1) % 4;
        } else {
            p.turnLeft();
            // Adding 3 modulo 4 is one step back without going negative: from 0 it gives 3.
            direction = (direction + 3) % 4;
        }
        EXPECT_EQ(static_cast<uint32_t>(p.rightTurns) + static_cast<uint32_t>(p.leftTurns), sum);
        EXPECT_EQ(p.direction, direction);
    }
    // The net two right turns take INT32_MAX first to INT32_MIN and then to INT32_MIN + 1.
    EXPECT_EQ(p.rightTurns, INT32_MIN + 1);  // six right, four left: wrapped
}

TEST(Player, CopyAssignment) {
    Player source{g_buffer, 1024, 7};
    std::strcpy(source.name, "Bo");
    source.x = 11;
    source.y = 12;
    source.leftKey = 0x1E;
    source.rightKey = 0x20;
    source.rightTurns = 100;
    source.leftTurns = -100;
    source.direction = 2;
    source.spare0 = 13;
    source.totalScore = 14;
    source.victories = 15;
    source.escapes = 16;
    source.games = 17;
    source.roundScore = 18;
    source.active = 1;
    source.alive = 1;
    source.escaped = 1;
    source.color = 42;
    source.spareByte = 43;
    source.probeEndX = 19;
    source.probeEndY = 20;
    source.spare3 = 21;
    source.spare4 = 22;
    // Neither tuning value equals its default of 8 or 800, so an assignment that merely copied
    // them would fail below.
    source.noise = 999;
    source.hasteChance = 5;
    source.spare1 = 23;
    source.spare2 = 24;
    source.hasteCooldown = 25;
    source.human = 0;

    ListNode neighbour;
    Player target;
    // Longer than the source's name: a copy that lost the terminator would leave "Boch Longer".
    std::strcpy(target.name, "Much Longer");
    target.prev = &neighbour;
    target.rightTurns = 3;
    target.leftTurns = -3;
    // Each field that must survive the assignment starts out different from the source's,
    // otherwise keeping and copying would look the same.
    target.escaped = 0;
    target.spare3 = 31;
    target.spare4 = 32;

    Player& result = (target = source);
    EXPECT_EQ(&result, &target);

    // Copied.
    EXPECT_STREQ(target.name, "Bo");
    EXPECT_EQ(target.x, 11);
    EXPECT_EQ(target.y, 12);
    EXPECT_EQ(target.leftKey, 0x1E);
    EXPECT_EQ(target.rightKey, 0x20);
    EXPECT_EQ(target.direction, 2);
    EXPECT_EQ(target.spare0, 13);
    EXPECT_EQ(target.totalScore, 14);
    EXPECT_EQ(target.victories, 15);
    EXPECT_EQ(target.escapes, 16);
    EXPECT_EQ(target.games, 17);
    EXPECT_EQ(target.roundScore, 18);
    EXPECT_EQ(target.active, 1);
    EXPECT_EQ(target.alive, 1);
    EXPECT_EQ(target.color, 42);
    EXPECT_EQ(target.spareByte, 43);
    EXPECT_EQ(target.probeEndX, 19);
    EXPECT_EQ(target.probeEndY, 20);
    EXPECT_EQ(target.backBuffer, g_buffer);
    EXPECT_EQ(target.spare1, 23);
    EXPECT_EQ(target.backBufferPitch, 1024);
    EXPECT_EQ(target.spare2, 24);
    EXPECT_EQ(target.clearance, 7);
    EXPECT_EQ(target.hasteCooldown, 25);
    EXPECT_EQ(target.human, 0);
    // Fixed: the computer player's defaults.
    EXPECT_EQ(target.noise, 8);
    EXPECT_EQ(target.hasteChance, 800);
    // Left alone.
    EXPECT_EQ(target.prev, &neighbour);
    EXPECT_EQ(target.next, nullptr);
    EXPECT_EQ(target.rightTurns, 3);
    EXPECT_EQ(target.leftTurns, -3);
    EXPECT_EQ(target.escaped, 0);
    EXPECT_EQ(target.spare3, 31);
    EXPECT_EQ(target.spare4, 32);

    // The link was set by hand and neighbour does not point back, so it is cleared before target
    // is destroyed and would unlink itself.
    target.prev = nullptr;
}

TEST(Player, SelfAssignmentStillResetsTuning) {
    Player p{g_buffer, 800, 4};
    std::strcpy(p.name, "Self");
    p.noise = 50;
    p.hasteChance = 60;
    Player& alias = p;
    // Assigning an object to itself gets no shortcut: the name survives, yet noise and hasteChance
    // go back to 8 and 800 as with any other source.
    p = alias;
    EXPECT_STREQ(p.name, "Self");
    EXPECT_EQ(p.noise, 8);
    EXPECT_EQ(p.hasteChance, 800);
}

}  // namespace
