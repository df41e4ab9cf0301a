// The main menu: its lines and its keys, on the headless platform.
#include <gtest/gtest.h>

#include "screens/setup_screen.h"
#include "support/game_fixture.h"

namespace {

class MainMenuTest : public GameFixture {};

}  // namespace

TEST_F(MainMenuTest, DrawsTheMenuLinesEveryFrame) {
    frame();
    const std::vector<uint8_t> shown = backBufferCopy();
    // The whole picture is compared with a separately rendered menu; the row counts below then
    // make sure that the two are not equal merely by being blank.
    EXPECT_EQ(shown, renderedMenu("SOUND: ON"));
    EXPECT_GT(countInRows(450, 550), 0);
    EXPECT_EQ(countInRows(0, 450), 0);
    EXPECT_EQ(headless::presents(), 1u);
}

TEST_F(MainMenuTest, FramesOutsidePlayTakeOneBlankAndOnePoll) {
    frames(4);
    EXPECT_EQ(headless::verticalBlanks(), 4u);
    EXPECT_EQ(headless::keyboardReads(), 4u);
    EXPECT_EQ(headless::presents(), 4u);
}

// A round start is the one thing its poll does, and gives way to S and
// RETURN pressed with it: no game counted that was never played, no round
// running unseen behind the setup screen.
TEST_F(MainMenuTest, SpaceWithSOrReturnInOnePollStartsNoRound) {
    // Keys that arrive in one poll, and the handler that must be installed after it.
    struct Case {
        const char* what;
        std::vector<int> keys;
        KeyHandler shown;
    };
    // RETURN also wins over S when all three come together.
    const Case cases[] = {
        {"S", {key::space, key::s}, statisticsKeys},
        {"RETURN", {key::space, key::returnKey}, setupKeys},
        {"S and RETURN", {key::space, key::s, key::returnKey}, setupKeys},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh roster for each case, so that the zero game counts below are this case's own.
        createRoster();
        backToMenu();
        // The plan is keyed by poll number, and the count of polls done so far is the number of
        // the next one. All the keys therefore arrive in the same poll.
        auto& plan = (*taps)[headless::keyboardReads()];
        plan.insert(plan.end(), c.keys.begin(), c.keys.end());
        frame();
        EXPECT_EQ(handler(), c.shown);
        const std::vector<uint8_t> shown = headless::lastFrame();
        // Twenty frames give a round started by mistake time to show itself by changing the
        // picture.
        frames(20);
        EXPECT_EQ(g_playEnabled.load(), 0);
        EXPECT_EQ(headless::lastFrame(), shown) << "something moves behind the screen";
        for (int s : {0, 1}) {
            EXPECT_EQ(g_players[s]->games, 0);
            EXPECT_EQ(g_players[s]->alive, 0) << "a round was set up";
        }
    }

    // SPACE alone starts the round, which makes its first play step at once.
    createRoster();
    backToMenu();
    startRoundFromMenu();
    EXPECT_TRUE(playing());
    EXPECT_EQ(g_players[0]->games, 1);
    EXPECT_EQ(g_players[0]->x, 152);
}

TEST_F(MainMenuTest, SFromTheMenuShowsNoMarksOfTheLastRound) {
    startRoundFromMenu();
    blockAhead(1);
    frame();
    // Set by hand so that there is an escape mark to clear, whatever the round did.
    g_players[0]->escaped = 1;  // as if it had escaped meanwhile
    tap({key::escape});
    frame();
    ASSERT_EQ(handler(), menuKeys);
    // Set once the round is over: S must clear the marks but leave the score, which the statistics
    // still need.
    g_players[1]->roundScore = 17;
    tap({key::s});
    frame();
    EXPECT_TRUE(statisticsShown());
    for (const Player* p : g_players) {
        EXPECT_EQ(p->alive, 0);
        EXPECT_EQ(p->escaped, 0);
    }
    EXPECT_EQ(g_players[1]->roundScore, 17);
    tap({key::space});
    frame();
    EXPECT_EQ(handler(), menuKeys);
    EXPECT_EQ(g_screen, 1);
}

TEST_F(MainMenuTest, EscFinishesAndPresentsTheFrameThenTheThreadReturns) {
    // Three polls pass first, so ESC comes with the fourth. That makes four reads, and four
    // presents if the last frame is still finished.
    tap({key::escape}, 3);
    // Runs on the test's own thread and comes back because ESC ends the loop.
    EXPECT_EQ(frameThread(), 0);
    EXPECT_EQ(g_running.load(), 0);
    EXPECT_EQ(headless::presents(), 4u);
    EXPECT_EQ(headless::keyboardReads(), 4u);
    EXPECT_EQ(platform::windowNextEvent(), platform::WindowEvent::closeRequested);
}

TEST_F(MainMenuTest, StartOnAnyPadActsAsSpaceOnTheMenuAndTheStatistics) {
    // Pads count from 1 and their codes from 0, so pad 3 starts two blocks of inputs after the
    // base.
    constexpr int kPad3Start = platform::kPadCodeBase + 2 * platform::kPadInputs + platform::padInput::start;
    constexpr int kPad3A = platform::kPadCodeBase + 2 * platform::kPadInputs + platform::padInput::a;
    headless::padDown(kPad3A);
    frame();
    EXPECT_EQ(handler(), menuKeys) << "only START starts a round";
    headless::padDown(kPad3Start);
    frame();
    EXPECT_EQ(handler(), playKeys);
    EXPECT_EQ(g_players[0]->games, 1);
    // Let go here so that the START below is a new press and not one still held.
    headless::padUp(kPad3Start);

    // Installed directly, which spares the test from playing the round to its end. The frame after
    // it shows that the screen stays until START is pressed.
    g_keyboard->install(statisticsKeys);
    frame();
    EXPECT_EQ(handler(), statisticsKeys);
    headless::padDown(kPad3Start);
    frame();
    EXPECT_EQ(handler(), menuKeys);
}
