// The frame loop's title step: drop schedule, picture copy, menu on top.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "support/game_fixture.h"

namespace {

class FrameThreadTest : public GameFixture {};

}  // namespace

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
                EXPECT_TRUE(y >= 450 && y < 530 && x >= 300) << "not menu text at " << x << "," << y;
            }
        }
    EXPECT_EQ(edge, 0);
    EXPECT_GT(other, 0) << "the menu lines stand on top of the picture";
    EXPECT_EQ(covered + other, 798 * 598);
}
