// Whole rounds on the headless platform: set-up, keys, scoring and ending.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "screens/window_events.h"
#include "support/game_fixture.h"

namespace {

// Drives rounds from the menu to the statistics, or to an ESC, and checks scores, timing, pixels
// and key handling at exact frames. A test seats players, starts a round, arranges the next event
// with blockAhead, place or tap, and then steps frames, since a prepared crash or key press takes
// effect in a following frame. Results are read from the game's shared globals, the back buffer
// and the last presented frame. The ScoreRound tests start no round loop: they point g_players at
// local seats, call the scoring functions and set the pointers to null again before those seats go
// away.
class RoundTest : public GameFixture {};

// Shown as it is: the presented frame is the back buffer (but for the last
// column and row, which the present leaves alone).
bool shownIsField() {
    const uint8_t* field = g_display->backBuffer;
    const std::vector<uint8_t>& shown = headless::lastFrame();
    // The presented copy has exactly 800 bytes per row, while rows of the back buffer lie pitch
    // bytes apart, so the two are compared pixel by pixel and not as one block.
    for (size_t y = 0; y < 599; ++y)
        for (size_t x = 0; x < 799; ++x)
            if (shown[y * 800 + x] != field[y * size_t(g_display->pitch) + x]) return false;
    return true;
}

int countValue(const std::vector<uint8_t>& pixels, uint8_t value) {
    int n = 0;
    for (uint8_t v : pixels) n += v == value;
    return n;
}

}  // namespace

TEST_F(RoundTest, StartShowsNamesAndWallThenClearsTheNamesBeforePlay) {
    seat({0, 1, 2});
    g_players[0]->color = 11;
    g_players[1]->color = 12;
    g_players[2]->color = 13;
    // A seat that does not play, filled with leftovers. Its totals must survive the start, while
    // alive, escaped and roundScore must be cleared.
    Player& inactive = *g_players[5];
    inactive.totalScore = 7;
    inactive.victories = 2;
    inactive.escapes = 1;
    inactive.games = 3;
    inactive.alive = 1;
    inactive.escaped = 1;
    inactive.roundScore = 4;

    std::vector<uint8_t> getReady;
    uint64_t blanksAtWait = 0;
    // The start does not return until play has begun, so this hook is the one chance to see the
    // get-ready picture and the blank count during the wait. It holds references to locals and is
    // taken out again right after the start.
    headless::onEventWait([&] {
        getReady = headless::lastFrame();
        blanksAtWait = headless::verticalBlanks();
    });
    const uint64_t blanks = headless::verticalBlanks();
    const uint64_t milliseconds = headless::virtualMilliseconds();
    startRoundFromMenu();
    headless::onEventWait(nullptr);

    // Frame start, five blanks leaving the menu, one before the names are shown.
    EXPECT_EQ(blanksAtWait - blanks, 7u);
    // ... and one more before the cleared arena is shown.
    EXPECT_EQ(headless::verticalBlanks() - blanks, 8u);
    EXPECT_GE(headless::virtualMilliseconds() - milliseconds, 1000u);

    ASSERT_EQ(getReady.size(), 800u * 600u);
    // The wall is one pixel thick with corners at (30, 30) and (770, 570), which makes 2 * (740 +
    // 540) = 2560 pixels.
    EXPECT_EQ(countValue(getReady, kWallColour), 2560);
    auto labelPixels = [&](int32_t top, int32_t left, int32_t right) {
        int n = 0;
        for (int32_t y = top; y < top + 20; ++y)
            for (int32_t x = left; x < right; ++x) {
                const uint8_t v = getReady[static_cast<size_t>(y) * 800 + x];
                // Counts ink of any colour but the wall's, so a label is found whatever colour its
                // seat has.
                n += v != 0 && v != kWallColour;
            }
        return n;
    };
    // Names 22 rows above the start rows 70 and 160: seat 1 right-aligned in
    // a field ending left of column 150, seat 2 from column 650, seat 3 at 160.
    EXPECT_GT(labelPixels(48, 20, 150), 0);
    EXPECT_GT(labelPixels(48, 650, 799), 0);
    EXPECT_GT(labelPixels(138, 20, 150), 0);
    EXPECT_EQ(labelPixels(138, 650, 799), 0) << "an inactive seat got a label";
    EXPECT_EQ(labelPixels(48, 150, 650), 0);

    // Play has begun: wall, and each cycle's first two trail pixels, no names.
    const std::vector<uint8_t> now = backBufferCopy();
    EXPECT_EQ(countValue(now, kWallColour), 2560);
    EXPECT_EQ(countValue(now, 11) + countValue(now, 12) + countValue(now, 13), 6);
    // 2560 wall pixels and 3 * 2 trail pixels, so nothing else is left in the arena, the names
    // included.
    EXPECT_EQ(countInRows(0, 600), 2566);
    EXPECT_EQ(pixel(30, 30), kWallColour);
    EXPECT_EQ(pixel(770, 570), kWallColour);
    EXPECT_EQ(pixel(31, 31), 0);

    EXPECT_TRUE(playing());
    EXPECT_EQ(g_screen, 0);
    EXPECT_EQ(participants, 3);
    EXPECT_EQ(aliveCount, 3);
    EXPECT_EQ(humansAlive, 3);
    // The countdown is reset at the start and stands still until a single cycle is left.
    EXPECT_EQ(roundEndCountdown, 230);
    for (int s : {0, 1, 2}) EXPECT_EQ(g_players[s]->games, 1);
    EXPECT_EQ(inactive.games, 3);
    EXPECT_EQ(inactive.totalScore, 7);
    EXPECT_EQ(inactive.victories, 2);
    EXPECT_EQ(inactive.escapes, 1);
    EXPECT_EQ(inactive.alive, 0);
    EXPECT_EQ(inactive.escaped, 0);
    EXPECT_EQ(inactive.roundScore, 0);
    // Odd indices start in column 650, and the row is 70 + 45 * 4 = 250 for index 5.
    EXPECT_EQ(inactive.x, 650);  // its start point, set though it does not play
    EXPECT_EQ(inactive.y, 250);
}

TEST_F(RoundTest, StartDestroysAnExplosionLeftFromTheLastRound) {
    // The slot takes the explosion over: the round's start destroys it and clears the slot, so the
    // test does not delete it.
    g_explosions[4] = new Explosion(g_display->backBuffer, g_display->pitch, 400, 300, 9);
    startRoundFromMenu();
    EXPECT_EQ(g_explosions[4], nullptr);
}

// Four humans: A out first, B second, C escapes third, D alone; D either
// survives the countdown or crashes during it.
TEST_F(RoundTest, FourPlayerScoringExample) {
    for (bool dCrashes : {false, true}) {
        SCOPED_TRACE(dCrashes ? "D crashes in the countdown" : "D survives");
        seat({0, 1, 2, 3});
        // Both passes use the same players, so the totals of the first must go before the second.
        for (Player* p : g_players) p->totalScore = p->victories = p->escapes = p->games = 0;
        showMainMenu();
        startRoundFromMenu();
        ASSERT_TRUE(playing());
        // Directions run clockwise: 0 up, 1 right, 2 down, 3 left. At two pixels a frame C goes
        // from 7 to 5 and 3 while A and B crash, then to 1, and is out in the fourth frame.
        place(2, 7, 300, 3);    // C: outside the wall, heading for the screen edge
        place(3, 700, 500, 3);  // D: a free run of over 600 pixels

        blockAhead(0);
        frame();
        EXPECT_EQ(g_players[0]->alive, 0);
        EXPECT_NE(g_explosions[0], nullptr);
        blockAhead(1);
        frame();
        EXPECT_EQ(g_players[1]->alive, 0);
        frame();  // C reaches column 1
        EXPECT_EQ(g_players[2]->alive, 1);
        frame();  // its next move reports the edge line: escaped
        EXPECT_EQ(g_players[2]->alive, 0);
        EXPECT_EQ(g_players[2]->escaped, 1);
        EXPECT_EQ(g_explosions[2], nullptr) << "an escaped cycle gets no explosion";
        EXPECT_EQ(aliveCount, 1);
        EXPECT_EQ(humansAlive, 1);

        if (dCrashes) {
            frames(100);
            ASSERT_TRUE(playing());
            blockAhead(3);
            frame();
            EXPECT_TRUE(statisticsShown());
        } else {
            // The limit of 300 keeps a round that never ends from hanging the test.
            int n = 0;
            while (!statisticsShown() && n < 300) {
                frame();
                ++n;
            }
            // The frame of C's escape was the first of 232 single-survivor frames.
            EXPECT_EQ(n, 231);
        }
        // Whoever goes out gets one point for each cycle already out: A 0, B 1, C 2 and, if it
        // crashes, D 3. The escape adds 24 with four participants, so C has 26. A surviving D has
        // no such points, just the bonus of participants plus 5, which is 9.
        EXPECT_EQ(g_players[0]->roundScore, 0);
        EXPECT_EQ(g_players[1]->roundScore, 1);
        EXPECT_EQ(g_players[2]->roundScore, 26);
        EXPECT_EQ(g_players[3]->roundScore, dCrashes ? 3 : 9);
        EXPECT_EQ(g_players[3]->victories, dCrashes ? 0 : 1);
        EXPECT_EQ(g_players[2]->escapes, 1);
        for (int s : {0, 1, 2, 3}) {
            EXPECT_EQ(g_players[s]->totalScore, g_players[s]->roundScore) << "seat " << s;
            EXPECT_EQ(g_players[s]->games, 1);
        }
        EXPECT_EQ(g_players[4]->totalScore, 0);
    }
}

TEST_F(RoundTest, ALoneSurvivorEndsTheRoundInIts232ndFrame) {
    struct Case {
        const char* name;
        std::vector<int> seats;
    };
    for (const Case& c : {Case{"second-last out in the first frame", {0, 1}}, Case{"one participant", {0}}}) {
        SCOPED_TRACE(c.name);
        seat({});
        for (int s : c.seats) g_players[s]->active = 1;
        showMainMenu();
        startRoundFromMenu();
        int singleFrames = 0;
        if (c.seats.size() == 1) {
            singleFrames = 1;  // the start frame's play step already counts
        } else {
            // Two pixels a frame for some 232 frames take it from row 70 to about row 536, short
            // of the wall at 570.
            g_players[1]->direction = 2;  // a free run down the screen
            blockAhead(0);
            frame();
            singleFrames = 1;
        }
        while (singleFrames < 231) {
            frame();
            ++singleFrames;
        }
        EXPECT_TRUE(playing());
        // Each frame with a single survivor takes one off: 230 less 231 frames is -1, and the
        // round is still on. The next frame finds the countdown run out and ends it.
        EXPECT_EQ(roundEndCountdown, -1);
        frame();
        EXPECT_TRUE(statisticsShown());
        const Player& survivor = *g_players[c.seats.back()];
        EXPECT_EQ(survivor.alive, 1);
        EXPECT_EQ(survivor.victories, 1);
        EXPECT_EQ(survivor.roundScore, static_cast<int32_t>(c.seats.size()) + 5);
    }
}

TEST_F(RoundTest, LastTwoOutInOneFrameEndThroughNoHumanLeft) {
    startRoundFromMenu();
    blockAhead(0);
    blockAhead(1);
    frame();
    EXPECT_TRUE(statisticsShown());
    EXPECT_EQ(aliveCount, 0);
    // The number alive drops from 2 straight to 0, so there is no frame with one survivor to start
    // the countdown, and nobody gets the survivor's bonus.
    EXPECT_EQ(roundEndCountdown, 230) << "the countdown never ran";
    // Same frame: seat order decides.
    EXPECT_EQ(g_players[0]->roundScore, 0);
    EXPECT_EQ(g_players[1]->roundScore, 1);
    EXPECT_EQ(g_players[0]->victories + g_players[1]->victories, 0);
}

TEST_F(RoundTest, TwoOutInTheSameFrameAreTakenInSeatOrder) {
    seat({0, 1, 2});
    startRoundFromMenu();
    // Blocked in reverse order on purpose: the points must follow the seats and not the order of
    // these calls.
    blockAhead(2);
    blockAhead(1);
    frame();
    EXPECT_EQ(g_players[1]->roundScore, 0);
    EXPECT_EQ(g_players[2]->roundScore, 1);
    EXPECT_TRUE(playing());
    // The frame that leaves one cycle alone already counts as the first of the countdown.
    EXPECT_EQ(roundEndCountdown, 229);
}

TEST_F(RoundTest, RoundsWithoutAHumanLeftEndAfterThatPlayStep) {
    struct Case {
        const char* name;
        std::vector<int> humans;
        std::vector<int> computers;
        bool humanCrashes;
        int survivorScore;
    };
    // Without a human alive the round ends at once, and every cycle still moving counts as a
    // survivor. Each gets participants plus 5: 7 with two computers, 8 with a human and two
    // computers.
    const Case cases[] = {
        {"all computer-steered", {}, {0, 1}, false, 2 + 5},
        {"no active seat", {}, {}, false, 0},
        {"the only human out first", {0}, {1, 2}, true, 3 + 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seat({});
        for (int s : c.humans) g_players[s]->active = g_players[s]->human = 1;
        for (int s : c.computers) {
            g_players[s]->active = 1;
            g_players[s]->human = 0;
        }
        for (Player* p : g_players) p->totalScore = p->victories = 0;
        backToMenu();
        startRoundFromMenu();
        if (c.humanCrashes) {
            ASSERT_TRUE(playing());
            blockAhead(c.humans[0]);
            frame();
        }
        EXPECT_TRUE(statisticsShown());
        for (int s : c.computers) {
            const Player& p = *g_players[s];
            EXPECT_EQ(p.alive, 1);
            EXPECT_EQ(p.roundScore, c.survivorScore);
            EXPECT_EQ(p.victories, 1);
            if (!c.humanCrashes) {
                // One move of g_speed pixels from the start point.
                const int32_t startX = s % 2 == 0 ? 150 : 650;
                const int32_t startY = 70 + 45 * (s - s % 2);
                // The two distances add up to 2 whichever way the cycle went, which proves that
                // exactly one step was played. The case with a human is left out because its crash
                // needs a second frame.
                EXPECT_EQ(std::abs(p.x - startX) + std::abs(p.y - startY), 2) << "seat " << s;
            }
        }
        for (const Player* p : g_players) {
            if (p->active == 0) {
                EXPECT_EQ(p->totalScore, 0);
            }
        }
    }
}

TEST_F(RoundTest, EscAbandonsTheRoundWithoutCountingIt) {
    struct Case {
        const char* name;
        std::vector<int> keys;
    };
    // With PAUSE in the same poll the cycles must not start again behind the
    // menu, where their crashes would score the abandoned round.
    for (const Case& c : {Case{"ESC", {key::escape}}, Case{"ESC and PAUSE together", {key::escape, key::pause}}}) {
        SCOPED_TRACE(c.name);
        for (Player* p : g_players) {
            // Starting values other than zero show a loss as well as a gain.
            p->games = 5;
            p->totalScore = 40;
            p->victories = 2;
            p->escapes = 1;
        }
        showMainMenu();
        startRoundFromMenu();
        // The start counts the game straight away; leaving with ESC has to take it back to 5.
        EXPECT_EQ(g_players[0]->games, 6);
        frames(3);
        blockAhead(1);
        frame();
        ASSERT_EQ(g_players[1]->roundScore, 0);
        ASSERT_TRUE(playing());
        for (int code : c.keys) tap({code});
        frame();
        EXPECT_EQ(handler(), menuKeys);
        EXPECT_EQ(g_screen, 1);
        EXPECT_EQ(g_playEnabled.load(), 0);
        const int32_t x = g_players[0]->x;
        // Longer than the 232 frames a lone survivor needs, so a round still running behind the
        // menu would end and score within this time.
        frames(300);
        EXPECT_EQ(g_players[0]->x, x) << "a cycle moved behind the menu";
        EXPECT_EQ(handler(), menuKeys);
        for (const Player* p : g_players) {
            EXPECT_EQ(p->games, 5);
            EXPECT_EQ(p->totalScore, 40);
            EXPECT_EQ(p->victories, 2);
            EXPECT_EQ(p->escapes, 1);
        }
    }
}

TEST_F(RoundTest, PauseFreezesCyclesAndExplosionsWhileTurnKeysStillTurn) {
    seat({0, 1, 2});
    startRoundFromMenu();
    blockAhead(0);
    frame();
    frame();
    ASSERT_NE(g_explosions[0], nullptr);
    const int32_t age = g_explosions[0]->age;

    tap({key::pause});
    frame();
    EXPECT_EQ(g_playEnabled.load(), 0);
    const Player& p = *g_players[1];
    const int32_t x = p.x;
    const int32_t y = p.y;
    const std::vector<uint8_t> field = backBufferCopy();
    // Seat index 1 heads left, 3, and a left turn takes one off, which gives 2, down.
    tap({p.leftKey});
    frames(10);
    EXPECT_EQ(p.direction, 2) << "a turn key must still turn while paused";
    EXPECT_EQ(p.x, x);
    EXPECT_EQ(p.y, y);
    EXPECT_EQ(g_explosions[0]->age, age);
    EXPECT_EQ(backBufferCopy(), field);

    tap({key::pause});
    frame();
    EXPECT_TRUE(playing());
    EXPECT_EQ(p.x, x);
    EXPECT_EQ(p.y, y + 2) << "moves on in the new heading";
    // The frame that reads the second PAUSE already plays one step, so the cycle moves two pixels
    // and the explosion ages by one.
    EXPECT_EQ(g_explosions[0]->age, age + 1);
}

TEST_F(RoundTest, GetReadyNamesAreInTheirSeatsColours) {
    // Each seat gets a colour of its own, so that ink in a label can be traced to its seat. Index
    // 8 takes the special value 0.
    seat({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    // Colour 0, only from a save file, is drawn as 250, the name as well.
    for (int s = 0; s < kSeatCount; ++s) g_players[s]->color = static_cast<uint8_t>(s == 8 ? 0 : 200 + s);
    std::vector<uint8_t> getReady;
    headless::onEventWait([&] { getReady = headless::lastFrame(); });
    startRoundFromMenu();
    headless::onEventWait(nullptr);
    ASSERT_EQ(getReady.size(), 800u * 600u);

    const platform::Font* face = g_display->font;
    // Labels are measured with the display's own font or, if it has none, with the fallback. The
    // pointer owns just the fallback: when it is empty its deleter is not called, so the display's
    // font is not closed here.
    std::unique_ptr<platform::Font, void (*)(platform::Font*)> fallback(
        face == nullptr ? platform::fontFallback(18) : nullptr, platform::fontClose);
    if (face == nullptr) face = fallback.get();
    const int32_t fieldWidth = 12 * platform::fontCellWidth(face);
    const int32_t cellHeight = platform::fontCellHeight(face);
    for (int s = 0; s < kSeatCount; ++s) {
        SCOPED_TRACE(s);
        const Player& p = *g_players[s];
        const int32_t left = s % 2 == 0 ? p.x - 130 : p.x;
        const int32_t top = p.y - 22;
        int own = 0;
        int other = 0;
        // The label's box is cut to the screen, so the index into the 800 by 600 copy stays in
        // range.
        for (int32_t y = std::max(top, 0); y < std::min(top + cellHeight, 600); ++y)
            for (int32_t x = std::max(left, 0); x < std::min(left + fieldWidth, 800); ++x) {
                const uint8_t v = getReady[static_cast<size_t>(y) * 800 + x];
                own += v == p.shownColor();
                other += v != 0 && v != p.shownColor() && v != kWallColour;
            }
        EXPECT_GT(own, 60) << "no name in the seat's colour";
        EXPECT_EQ(other, 0) << "ink of another colour in the seat's label";
    }
    // The names are gone before play.
    const std::vector<uint8_t> field = backBufferCopy();
    for (int s = 0; s < kSeatCount; ++s) {
        // Index 8 holds colour 0, and counting that would count the free background. Its two start
        // pixels are drawn in the wall's colour and are checked with the wall below.
        if (s != 8) {
            EXPECT_LE(countValue(field, g_players[s]->color), 2) << s;
        }
    }
    EXPECT_EQ(countValue(field, kWallColour), 2560 + 2) << "seat 9's name left behind, or its start";
}

TEST_F(RoundTest, PausedRoundShowsPausedOverThePictureButNotInTheField) {
    struct Case {
        const char* name;
        bool byKey;  // PAUSE pressed twice, or the window's focus lost and regained
    };
    const Case cases[] = {{"PAUSE", true}, {"focus loss", false}};
    // The key is merely queued and needs the next frame to be read, while the window event is
    // handled on the spot. A frame follows both, so the checks serve either way.
    auto toggle = [this](const Case& c, platform::WindowEvent focus) {
        if (c.byKey) tap({key::pause});
        else handleWindowEvent(focus);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backToMenu();
        seat({0, 1, 2});
        startRoundFromMenu();
        frames(5);
        EXPECT_TRUE(shownIsField());

        toggle(c, platform::WindowEvent::focusLost);
        frame();
        ASSERT_EQ(g_playEnabled.load(), 0);
        const std::vector<uint8_t> paused = backBufferCopy();
        frames(3);
        EXPECT_FALSE(shownIsField()) << "nothing over the paused round";
        const std::vector<uint8_t> withOverlay = headless::lastFrame();
        // The word is in the text colour, in the middle of the screen.
        const uint8_t textColour = nearestPaletteIndex(*g_display->palette, 204, 0, 0);
        int32_t ink = 0;
        // A box of 120 by 40 around the centre of the screen, (400, 300).
        for (size_t y = 280; y < 320; ++y)
            for (size_t x = 340; x < 460; ++x) ink += withOverlay[y * 800 + x] == textColour;
        EXPECT_GT(ink, 50);
        // The field is byte for byte the same with the overlay shown and
        // without it.
        EXPECT_EQ(backBufferCopy(), paused);
        // Taking the overlay off by hand and presenting again shows that the word exists in the
        // presented picture alone. It is set again afterwards, so that going on with the round has
        // something to remove.
        platform::displaySetOverlay(nullptr);
        g_display->present();
        EXPECT_EQ(backBufferCopy(), paused);
        EXPECT_TRUE(shownIsField());
        platform::displaySetOverlay("PAUSED");

        toggle(c, platform::WindowEvent::focusGained);
        frame();
        EXPECT_TRUE(playing());
        EXPECT_TRUE(shownIsField()) << "PAUSED stayed after the round went on";
        EXPECT_NE(backBufferCopy(), paused) << "the cycles did not move on";
    }
}

TEST_F(RoundTest, LeavingAPausedRoundTakesPausedAway) {
    seat({0, 1});
    startRoundFromMenu();
    tap({key::pause});
    frame();
    // Makes sure the word was on the picture, or its absence after ESC would prove nothing.
    ASSERT_FALSE(shownIsField());
    tap({key::escape});
    frame();
    EXPECT_EQ(handler(), menuKeys);
    EXPECT_TRUE(shownIsField()) << "PAUSED over the main menu";
}

TEST_F(RoundTest, WaitStatesGiveFourPollsPerMoveAndEachPollTurns) {
    g_waitStates = 3;
    startRoundFromMenu();
    Player& p = *g_players[0];
    // Right turn then left turn, pressed in each of the four polls in turn.
    for (uint64_t poll = 0; poll < 4; ++poll) {
        SCOPED_TRACE(poll);
        const bool right = poll % 2 == 0;
        // The second argument picks the poll within the frame in which the press arrives. One poll
        // plus three wait states makes four, numbered 0 to 3.
        tap({right ? p.rightKey : p.leftKey}, poll);
        const uint64_t reads = headless::keyboardReads();
        const uint64_t blanks = headless::verticalBlanks();
        const int32_t x = p.x;
        const int32_t y = p.y;
        frame();
        EXPECT_EQ(headless::keyboardReads() - reads, 4u);
        EXPECT_EQ(headless::verticalBlanks() - blanks, 4u);
        // Right takes the heading from 1 to 2 and left takes it back, so the path is a staircase
        // that does not meet its own trail. Even a press in the last poll turns the cycle before
        // that frame's move.
        EXPECT_EQ(p.direction, right ? 2 : 1);
        EXPECT_EQ(p.x, right ? x : x + 2);
        EXPECT_EQ(p.y, right ? y + 2 : y);
    }
    EXPECT_TRUE(playing());
}

TEST_F(RoundTest, TurnKeys) {
    startRoundFromMenu();
    Player& p = *g_players[0];

    // Every key pressed and held: keys outside 0..255 still never count.
    KeyState all{};
    std::fill(std::begin(all.pressed), std::end(all.pressed), 0x80);
    std::fill(std::begin(all.held), std::end(all.held), 0x80);
    for (Player* other : g_players) other->leftKey = other->rightKey = -1;
    p.leftKey = 300;
    p.rightKey = 256 + 44;
    p.direction = 1;
    playKeys(all);
    EXPECT_EQ(p.direction, 1);

    // The same key for both turns: left, then right, no change.
    KeyState one{};
    p.leftKey = p.rightKey = 0x2F;
    one.pressed[0x2F] = 0x80;
    // The count of turns is compared as well, because a heading alone looks the same after four
    // turns one way.
    const int32_t leftTurns = p.leftTurns;
    playKeys(one);
    EXPECT_EQ(p.direction, 1);
    EXPECT_EQ(p.leftTurns, leftTurns);
}

TEST_F(RoundTest, AHeldTurnKeyTurnsOnce) {
    startRoundFromMenu();
    Player& p = *g_players[0];
    p.direction = 1;
    headless::keyDown(p.rightKey);
    frames(5);
    headless::keyUp(p.rightKey);
    EXPECT_EQ(p.direction, 2);
}

// Colour 0 is the free background: a seat a save file gave it is drawn in
// 250, so its trail shows and blocks; the record keeps its colour.
TEST_F(RoundTest, ASeatOfColourZeroLeavesAWallColouredTrailThatBlocks) {
    seat({0, 1, 2});
    g_players[0]->color = 0;
    g_players[2]->color = 253;
    startRoundFromMenu();
    frames(9);  // seat 0 has painted (150, 70) to (168, 70)
    // The step at the start and the nine frames are ten moves of two pixels, columns 150 to 169.
    for (int32_t x = 150; x < 170; ++x) ASSERT_EQ(pixel(x, 70), 250) << "column " << x;
    EXPECT_EQ(pixel(150, 160), 253) << "other colours are used as they are";
    place(1, 160, 80, 0);  // heads up into seat 0's trail
    // From row 80 the trail in row 70 is five moves away, so six frames leave one to spare.
    frames(6);
    EXPECT_EQ(g_players[1]->alive, 0);
    EXPECT_EQ(g_players[0]->color, 0);

    // Its crash blasts in 250 too.
    blockAhead(0);
    frame();
    ASSERT_EQ(g_players[0]->alive, 0);
    ASSERT_NE(g_explosions[0], nullptr);
    EXPECT_EQ(g_explosions[0]->color, 250);
}

TEST_F(RoundTest, ExplosionIsDestroyedAfterItsLastUpdate) {
    // With three seats two cycles live on after the crash, so the round keeps running while the
    // explosion ages.
    seat({0, 1, 2});
    startRoundFromMenu();
    blockAhead(0);
    frame();
    ASSERT_NE(g_explosions[0], nullptr);
    // The crash frame leaves the age at 0 and each later frame adds one, so 25 frames give 25. The
    // 26th update is the last and frees the slot.
    frames(25);
    ASSERT_NE(g_explosions[0], nullptr);
    EXPECT_EQ(g_explosions[0]->age, 25);
    frame();
    EXPECT_EQ(g_explosions[0], nullptr);
}

TEST(ScoreRound, AddsBonusesToActiveSeatsOnly) {
    Player seats[kSeatCount];
    for (int s = 0; s < kSeatCount; ++s) g_players[s] = &seats[s];
    participants = 4;
    struct Case {
        int32_t active, alive, escaped, roundScore;
        int32_t score, victories, escapes;
    };
    // With four participants a survivor gets 4 + 5 = 9 and an escape 24. The last row is not
    // active: though marked alive and escaped, it gains no bonus, and its 5 points do not reach
    // the total.
    const Case cases[] = {
        {1, 1, 0, 3, 3 + 9, 1, 0},
        {1, 0, 1, 2, 2 + 24, 0, 1},
        {1, 0, 0, 1, 1, 0, 0},
        {0, 1, 1, 5, 5, 0, 0},
    };
    for (int i = 0; i < 4; ++i) {
        seats[i].active = cases[i].active;
        seats[i].alive = cases[i].alive;
        seats[i].escaped = cases[i].escaped;
        seats[i].roundScore = cases[i].roundScore;
        seats[i].totalScore = 100;
    }
    scoreRound();
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seats[i].roundScore, cases[i].score);
        EXPECT_EQ(seats[i].victories, cases[i].victories);
        EXPECT_EQ(seats[i].escapes, cases[i].escapes);
        EXPECT_EQ(seats[i].totalScore, cases[i].active != 0 ? 100 + cases[i].score : 100);
    }
    // The seats live on this function's stack, so the globals must not keep pointing at them.
    for (Player*& p : g_players) p = nullptr;
}

// A count at its end stays there: one more round must not turn a long
// evening's total (or a foreign save's) negative.
TEST(ScoreRound, CountsStopAtTheEndsOfTheirRange) {
    constexpr int32_t kMax = INT32_MAX;
    constexpr int32_t kMin = INT32_MIN;
    Player seats[kSeatCount];
    for (int s = 0; s < kSeatCount; ++s) g_players[s] = &seats[s];
    struct Case {
        int32_t alive, escaped, total, victories, escapes, games;
    };
    const Case cases[] = {
        {1, 0, kMax, kMax, 0, kMax},       // survives
        {0, 1, kMax - 3, 0, kMax, kMax},   // escapes: 24 more points than there is room for
        {0, 0, kMax, 7, 7, kMax - 1},      // out first: no points, one game that still fits
        {1, 1, kMin, kMin, kMin, kMin},    // from a save: far below zero, counts up as usual
    };
    for (int i = 0; i < 4; ++i) {
        seats[i].active = 1;
        seats[i].totalScore = cases[i].total;
        seats[i].victories = cases[i].victories;
        seats[i].escapes = cases[i].escapes;
        seats[i].games = cases[i].games;
    }
    setUpRoundSeats();
    // Set after setUpRoundSeats, because the start of a round sets these flags itself.
    for (int i = 0; i < 4; ++i) {
        seats[i].alive = cases[i].alive;
        seats[i].escaped = cases[i].escaped;
    }
    scoreRound();
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        const auto upTo = [](int32_t value, int64_t plus) {
            // The sum is made in 64 bits and then capped. For the second seat kMax - 3 + 24 would
            // already overflow 32 bits; here it comes out as kMax.
            return static_cast<int32_t>(std::min<int64_t>(int64_t{value} + plus, kMax));
        };
        EXPECT_EQ(seats[i].games, upTo(c.games, 1));
        EXPECT_EQ(seats[i].victories, upTo(c.victories, c.alive));
        EXPECT_EQ(seats[i].escapes, upTo(c.escapes, c.escaped));
        EXPECT_EQ(seats[i].totalScore, upTo(c.total, seats[i].roundScore));
        EXPECT_GE(seats[i].roundScore, c.escaped != 0 ? 24 : 0);
    }
    // A round left with ESC takes its game back, and never below the bottom.
    seats[3].games = kMin;
    abandonRound();
    EXPECT_EQ(seats[3].games, kMin);
    EXPECT_EQ(seats[2].games, kMax - 1);
    for (Player*& p : g_players) p = nullptr;
}

TEST_F(RoundTest, EscInAnExtraPollOfTheLastCrashFrameScoresNothing) {
    g_waitStates = 1;
    startRoundFromMenu();
    blockAhead(0);
    blockAhead(1);
    // One wait state gives two polls, and ESC arrives in the second, just before the step in which
    // both cycles crash. That step would normally end and score the round, but by then it has been
    // abandoned.
    tap({key::escape}, 1);  // the frame's extra poll
    frame();
    EXPECT_EQ(g_players[0]->alive + g_players[1]->alive, 0) << "the step after the poll still ran";
    EXPECT_EQ(handler(), menuKeys);
    EXPECT_EQ(g_screen, 1);
    for (int s : {0, 1}) {
        // The game counted at the start has been taken back.
        EXPECT_EQ(g_players[s]->games, 0);
        EXPECT_EQ(g_players[s]->totalScore, 0) << "an abandoned round was scored";
    }
}
