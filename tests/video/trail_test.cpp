#include <gtest/gtest.h>

#include "support/buffer_display.h"

TEST(DrawTrail, OpenMovePaintsStartPixelFirstAndMovesHead) {
    BufferDisplay b;
    int32_t p[2] = {400, 300};
    EXPECT_EQ(b.display.drawTrail(p, 1, 7, 5), 0);
    EXPECT_EQ(p[0], 405);
    EXPECT_EQ(p[1], 300);
    for (int x = 400; x < 405; ++x) EXPECT_EQ(b.at(x, 300), 7);
    EXPECT_EQ(b.at(405, 300), 0);
    EXPECT_EQ(b.countNonZero(), 5u);
}
