// The frame loop: what a frame does apart from the screen, and the title
// step: drop schedule, picture copy, menu on top.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "support/game_fixture.h"
#include "support/temp_dir.h"

namespace {

class FrameThreadTest : public GameFixture {};

}  // namespace

TEST_F(FrameThreadTest, TheFramesOwnWorkNeitherWaitsNorPresents) {
    startRoundFromMenu();
    const Player& p = *g_players[0];
    const int32_t x = p.x;
    const uint64_t blanks = headless::verticalBlanks();
    const uint64_t presents = headless::presents();
    const uint64_t reads = headless::keyboardReads();
    stepFrame(frameState);
    EXPECT_EQ(p.x, x + 2) << "the round moved on";
    EXPECT_EQ(headless::keyboardReads(), reads + 1);
    EXPECT_EQ(headless::verticalBlanks(), blanks);
    EXPECT_EQ(headless::presents(), presents);
    runFrame(frameState);
    EXPECT_EQ(headless::verticalBlanks(), blanks + 1);
    EXPECT_EQ(headless::presents(), presents + 1);
}

TEST_F(FrameThreadTest, FirstDropInTheNinthTitleFrameThenOneToFifteenApart) {
    Random expected;
    expected.seed(kSeed);
    for (int n = 1; n <= 8; ++n) {
        frame();
        EXPECT_EQ(g_random.state, kSeed) << "no draw in title frame " << n;
        EXPECT_EQ(frameState.dropCountdown, 8 - n);
    }
    frame();
    expected.draw();
    expected.draw();
    const int32_t wait = expected.draw() % 15;
    EXPECT_EQ(g_random.state, expected.state);
    EXPECT_EQ(frameState.dropCountdown, wait);
    for (int n = 0; n < wait; ++n) frame();
    EXPECT_EQ(g_random.state, expected.state);
    frame();
    EXPECT_NE(g_random.state, expected.state);
}

TEST_F(FrameThreadTest, TheDropTakesYFromTheFirstDraw) {
    auto ripples = std::make_unique<Ripples>(nullptr, nullptr);
    g_ripples = ripples.get();
    Random r;
    r.seed(kSeed);
    const int32_t y = r.draw() % 240;
    const int32_t x = r.draw() % 320;
    frames(9);
    g_ripples = nullptr;
    auto disturbed = [&](int32_t px, int32_t py) {
        const int32_t cell = py * Ripples::kWidth + px;
        return ripples->heights[0][cell] != 0 || ripples->heights[1][cell] != 0;
    };
    ASSERT_TRUE(x > 20 && x < 220 && y > 20 && y < 220 && std::abs(x - y) > 30)
        << "the seed must give a drop clear of the border and of its mirror point";
    EXPECT_TRUE(disturbed(x, y));
    EXPECT_FALSE(disturbed(y, x));
}

TEST_F(FrameThreadTest, TitleFrameStretchesThePictureInsideTheScreenEdgeUnderTheMenu) {
    // Column 0 and row 0, column 319 and row 239 lie outside the copied part.
    std::vector<uint8_t> pixels(320 * 240, 77);
    for (int32_t x = 0; x < 320; ++x) {
        pixels[static_cast<size_t>(x)] = 5;
        pixels[static_cast<size_t>(239 * 320 + x)] = 6;
    }
    for (int32_t y = 0; y < 240; ++y) {
        pixels[static_cast<size_t>(y * 320)] = 5;
        pixels[static_cast<size_t>(y * 320 + 319)] = 6;
    }
    Picture picture("", *g_display->palette);
    picture.width = 320;
    picture.height = 240;
    picture.pitch = 320;
    picture.pixels = pixels.data();
    g_titlePicture = &picture;
    frame();
    g_titlePicture = nullptr;
    picture.pixels = nullptr;

    int edge = 0;
    int covered = 0;
    int other = 0;
    for (int32_t y = 0; y < 600; ++y)
        for (int32_t x = 0; x < 800; ++x) {
            const uint8_t v = pixel(x, y);
            if (x == 0 || y == 0 || x == 799 || y == 599) {
                edge += v != 0;
            } else if (v == 77) {
                ++covered;
            } else {
                ++other;
                EXPECT_TRUE(y >= 450 && y < 550 && x >= 300) << "not menu text at " << x << "," << y;
            }
        }
    EXPECT_EQ(edge, 0);
    EXPECT_GT(other, 0) << "the menu lines stand on top of the picture";
    EXPECT_EQ(covered + other, 798 * 598);
}

// The title is drawn straight into memory the screen lends, with no copy of
// the back buffer. Every frame must show exactly what drawing it in the back
// buffer shows: the menu from its first frame, after the statistics screen,
// after a round, with the edge the title leaves alone holding what was
// there. The headless screen lends memory whose painted part holds nothing
// of the last frame, so a pixel the title missed shows here.
TEST_F(FrameThreadTest, TitleFramesDrawnInLentMemoryShowWhatTheBackBufferWould) {
    auto session = [this](bool lend) {
        // A folder of its own: the round keeps its replay, which the
        // statistics of the next session would offer.
        TempDir dir;
        headless::lendFrames(lend);
        const uint64_t lentBefore = headless::framesLent();
        createRoster();
        resetKeyReservations();
        seat({0, 1});
        g_random.seed(kSeed);
        g_explosionSeed = 1;
        frameState = FrameState{};
        std::vector<uint8_t> target(Ripples::kWidth * Ripples::kHeight), source(target.size());
        for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(30 + i * 7 / 320 % 90);
        Picture picture("", *g_display->palette);
        picture.width = Ripples::kWidth;
        picture.height = Ripples::kHeight;
        picture.pitch = Ripples::kWidth;
        picture.pixels = target.data();
        auto ripples = std::make_unique<Ripples>(target.data(), source.data());
        g_titlePicture = &picture;
        g_ripples = ripples.get();
        // The edge as a round leaves it: wall on the outermost lines.
        g_display->clear();
        for (int32_t x = 0; x < 800; ++x) pixel(x, 0) = pixel(x, 599) = kWallColour;
        for (int32_t y = 0; y < 600; ++y) pixel(0, y) = pixel(799, y) = kWallColour;
        showMainMenu();
        std::vector<std::vector<uint8_t>> shown;
        for (int n = 0; n < 400; ++n) {
            if (n == 60) tap({key::s});        // the statistics
            if (n == 90) tap({key::space});    // the menu again
            if (n == 150) tap({key::space});   // a round, to its end
            if (n == 330) tap({key::space});   // the menu from its statistics
            frame();
            shown.push_back(headless::lastFrame());
        }
        EXPECT_EQ(headless::framesLent() > lentBefore + 100, lend);
        g_ripples = nullptr;
        g_titlePicture = nullptr;
        picture.pixels = nullptr;
        return shown;
    };
    const std::vector<std::vector<uint8_t>> plain = session(false);
    const std::vector<std::vector<uint8_t>> lent = session(true);
    ASSERT_EQ(lent.size(), plain.size());
    for (size_t n = 0; n < plain.size(); ++n) ASSERT_EQ(lent[n], plain[n]) << "frame " << n;
    // The session went where it should: menu, statistics, menu, round.
    EXPECT_NE(plain[59], plain[61]);
    EXPECT_NE(plain[120], plain[200]);
}
