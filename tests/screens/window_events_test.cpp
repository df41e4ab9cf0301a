// Focus changes of the window against the running game.
#include "screens/window_events.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/game_fixture.h"

namespace {

class WindowEventsTest : public GameFixture {
protected:
    static void loseAndRegainFocus() {
        handleWindowEvent(platform::WindowEvent::focusLost);
        EXPECT_FALSE(headless::highPriority());
        handleWindowEvent(platform::WindowEvent::focusGained);
        EXPECT_TRUE(headless::highPriority());
    }
};

}  // namespace

TEST_F(WindowEventsTest, AFocusLossPausesTheRoundAndItsReturnResumesIt) {
    startRoundFromMenu();
    const Player& p = *g_players[0];
    const int32_t x = p.x;
    handleWindowEvent(platform::WindowEvent::focusLost);
    EXPECT_EQ(g_playEnabled.load(), 0);
    EXPECT_FALSE(headless::highPriority());
    frames(5);
    EXPECT_EQ(p.x, x);
    handleWindowEvent(platform::WindowEvent::focusGained);
    EXPECT_TRUE(playing());
    EXPECT_TRUE(headless::highPriority());
    frame();
    EXPECT_EQ(p.x, x + 2);
}

TEST_F(WindowEventsTest, AFocusReturnEnablesNoPlayOutsideARoundItPaused) {
    // On the menu.
    loseAndRegainFocus();
    EXPECT_EQ(g_playEnabled.load(), 0);

    // On the statistics of a round whose cycles all survived: enabled play
    // would move them and score the round again.
    seat({0, 1}, false);
    startRoundFromMenu();
    ASSERT_TRUE(statisticsShown());
    const int32_t total = g_players[0]->totalScore;
    loseAndRegainFocus();
    EXPECT_EQ(g_playEnabled.load(), 0);
    frames(10);
    EXPECT_EQ(g_players[0]->totalScore, total);
    EXPECT_TRUE(statisticsShown());

    // A round the player paused stays paused.
    frames(kRoundEndQuietPolls);
    tap({key::space});
    frame();
    frame();  // SPACE up again, so the menu sees the next one
    seat({0, 1}, true);
    startRoundFromMenu();
    ASSERT_TRUE(playing());
    tap({key::pause});
    frame();
    loseAndRegainFocus();
    EXPECT_EQ(g_playEnabled.load(), 0);

    // A round left with ESC while the window had no focus.
    frame();
    tap({key::pause});
    frame();
    ASSERT_TRUE(playing());
    handleWindowEvent(platform::WindowEvent::focusLost);
    tap({key::escape});
    frame();
    handleWindowEvent(platform::WindowEvent::focusGained);
    EXPECT_EQ(handler(), menuKeys);
    EXPECT_EQ(g_playEnabled.load(), 0);
}

TEST_F(WindowEventsTest, ARepeatedFocusLossStillResumesOnReturn) {
    startRoundFromMenu();
    handleWindowEvent(platform::WindowEvent::focusLost);
    handleWindowEvent(platform::WindowEvent::focusLost);
    handleWindowEvent(platform::WindowEvent::focusGained);
    EXPECT_TRUE(playing());
}

// The get-ready second: the frame thread waits inside the round start while
// the focus comes and goes.
TEST_F(WindowEventsTest, AFocusLossInTheGetReadySecondHoldsTheRoundUntilTheFocusReturns) {
    struct Case {
        const char* what;
        std::vector<platform::WindowEvent> duringWait;
        bool playsAtOnce;
    };
    const Case cases[] = {
        {"lost", {platform::WindowEvent::focusLost}, false},
        {"lost twice", {platform::WindowEvent::focusLost, platform::WindowEvent::focusLost}, false},
        {"lost and back", {platform::WindowEvent::focusLost, platform::WindowEvent::focusGained}, true},
        {"nothing", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        createRoster();
        backToMenu();
        const std::vector<platform::WindowEvent> events = c.duringWait;
        headless::onEventWait([events] {
            for (platform::WindowEvent e : events) handleWindowEvent(e);
        });
        startRoundFromMenu();
        headless::onEventWait(nullptr);
        const Player& p = *g_players[0];
        ASSERT_EQ(handler(), playKeys);
        EXPECT_EQ(g_playEnabled.load() != 0, c.playsAtOnce);
        frames(5);
        EXPECT_EQ(p.x, c.playsAtOnce ? 162 : 150) << "cycles moved while nobody could steer";
        EXPECT_EQ(p.alive, 1);

        handleWindowEvent(platform::WindowEvent::focusGained);
        EXPECT_TRUE(playing());
        const int32_t x = p.x;
        frame();
        EXPECT_EQ(p.x, x + 2);
        // From here the usual rule: a loss pauses, the return resumes.
        handleWindowEvent(platform::WindowEvent::focusLost);
        frames(3);
        EXPECT_EQ(p.x, x + 2);
        handleWindowEvent(platform::WindowEvent::focusGained);
        EXPECT_TRUE(playing());
        tap({key::escape});
        frame();
    }
}
