// The demo on the main menu: when it starts, what ends it, and that it
// leaves the game as the menu had it.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "game/computer_level.h"
#include "game/record_image.h"
#include "screens/demo.h"
#include "support/game_fixture.h"
#include "support/temp_dir.h"

namespace {

using Images = std::vector<std::array<uint8_t, kRecordImageSize>>;

Images rosterImages() {
    Images images(kSeatCount);
    for (int seat = 0; seat < kSeatCount; ++seat) writeRecordImage(*g_players[seat], images[seat].data());
    return images;
}

class DemoTest : public GameFixture {
protected:
    TempDir folder;

    void TearDown() override {
        stopDemo();
        GameFixture::TearDown();
    }
    // The menu left alone until the demo begins.
    void waitForDemo() {
        frames(kDemoAfterFrames - 1);
        ASSERT_FALSE(g_demoShown) << "a second early";
        frame();
        ASSERT_TRUE(g_demoShown);
        ASSERT_EQ(handler(), &demoKeys);
    }
};

}  // namespace

TEST_F(DemoTest, StartsAfterAMinuteWithoutAKeyAndAnyInputEndsIt) {
    struct Case {
        const char* what;
        int code;
    };
    // The pad's A button: kPadCodeBase + its input 0.
    const Case cases[] = {{"SPACE", key::space}, {"ESC", key::escape}, {"A", 0x1E}, {"pad A", platform::kPadCodeBase}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        backToMenu();
        g_players[0]->totalScore = 17;
        const Images before = rosterImages();
        frames(kDemoAfterFrames - 2);
        const uint32_t generator = g_random.state;
        const int32_t seed = g_explosionSeed;
        frame();
        ASSERT_TRUE(g_demoShown);
        EXPECT_EQ(g_screen, 0);
        frames(300);
        int moving = 0;
        for (int seat = 0; seat < kSeatCount; ++seat) {
            moving += g_players[seat]->alive;
            if (g_players[seat]->active != 0) {
                EXPECT_EQ(g_players[seat]->human, 0);
                EXPECT_EQ(levelOf(*g_players[seat]), ComputerLevel::hard);
            }
        }
        EXPECT_GT(moving, 0) << "the demo's cycles run";

        if (c.code >= platform::kPadCodeBase) {
            headless::padDown(c.code);
        } else {
            tap({c.code});
        }
        g_keyboard->poll();
        headless::padUp(c.code);
        EXPECT_FALSE(g_demoShown);
        EXPECT_EQ(handler(), &menuKeys);
        EXPECT_EQ(g_screen, 1);
        EXPECT_EQ(g_playEnabled.load(), 0);
        EXPECT_EQ(rosterImages(), before) << "seats, levels and totals as they were";
        EXPECT_EQ(g_random.state, generator) << "the next real round draws as it would have";
        EXPECT_EQ(g_explosionSeed, seed);
        for (Explosion* explosion : g_explosions) EXPECT_EQ(explosion, nullptr);
        EXPECT_TRUE(folder.entries().empty()) << "nothing written";

        // The key that ended the demo does nothing on the menu; the game goes on.
        frame();
        EXPECT_EQ(handler(), &menuKeys);
        EXPECT_EQ(g_running.load(), 1);
    }
}

// A key now and then keeps the menu: the minute counts from the last one.
TEST_F(DemoTest, AKeyOnTheMenuStartsTheMinuteAgain) {
    frames(kDemoAfterFrames - 10);
    tap({0x1E});
    frame();
    frames(kDemoAfterFrames - 2);
    EXPECT_FALSE(g_demoShown);
    frames(2);
    EXPECT_TRUE(g_demoShown);
}

// A round of computers alone ends at once; the demo's rounds run to their
// last cycle, then the next one begins, and nothing is scored.
TEST_F(DemoTest, RoundsFollowEachOtherUntilAKey) {
    waitForDemo();
    bool roundEnded = false;
    int32_t fewest = kDemoSeats;
    for (int i = 0; i < 20000 && !roundEnded; ++i) {
        frame();
        if (aliveCount < fewest) fewest = aliveCount;
        roundEnded = aliveCount == kDemoSeats && fewest < kDemoSeats;
    }
    EXPECT_TRUE(roundEnded) << "a new demo round began";
    EXPECT_TRUE(g_demoShown);
    EXPECT_EQ(handler(), &demoKeys);
    for (Player* player : g_players) EXPECT_EQ(player->totalScore, 0);
}
