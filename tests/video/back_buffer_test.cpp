#include <gtest/gtest.h>

#include <algorithm>

#include "support/buffer_display.h"

namespace {

class BackBufferTest : public ::testing::TestWithParam<int32_t> {};

TEST_P(BackBufferTest, ClearZeroesEveryRowWithItsUnseenBytes) {
    const int32_t pitch = GetParam();
    const size_t tail = 64;
    BufferDisplay b(pitch, 800, 600, tail);
    std::fill(b.memory.begin(), b.memory.end(), 0xAB);
    b.display.clear();
    const size_t rows = static_cast<size_t>(600) * static_cast<size_t>(pitch);
    EXPECT_TRUE(std::all_of(b.memory.begin(), b.memory.begin() + rows, [](uint8_t v) { return v == 0; }));
    // Nothing past height x pitch.
    EXPECT_TRUE(std::all_of(b.memory.begin() + rows, b.memory.end(), [](uint8_t v) { return v == 0xAB; }));
}

INSTANTIATE_TEST_SUITE_P(Pitches, BackBufferTest, ::testing::Values(800, 1024));

TEST(BackBuffer, RowsArePitchBytesApart) {
    BufferDisplay b(1024);
    // A move down column 798 from row 2 and one along row 2: their pixels lie
    // at y x 1024 + x, never y x 800 + x.
    int32_t down[2] = {798, 2};
    ASSERT_EQ(b.display.drawTrail(down, 2, 9, 3), 0);
    int32_t right[2] = {2, 2};
    ASSERT_EQ(b.display.drawTrail(right, 1, 9, 796), 0);
    for (size_t offset : {2u * 1024 + 798, 3u * 1024 + 798, 4u * 1024 + 798, 2u * 1024 + 2, 2u * 1024 + 797}) {
        EXPECT_EQ(b.memory[offset], 9) << offset;
    }
    EXPECT_EQ(b.countNonZero(), 3u + 796u);
    EXPECT_EQ(b.memory[3u * 800 + 798], 0);  // where row 3 would lie with a pitch of 800

    // Pixel (799, 1) is byte 1823 and (0, 2) byte 2048: clear reaches both,
    // and the unseen bytes 800 to 1023 of each row.
    b.memory[1823] = 5;
    b.memory[2048] = 5;
    b.memory[1000] = 5;
    b.display.clear();
    EXPECT_EQ(b.countNonZero(), 0u);
}

}  // namespace
