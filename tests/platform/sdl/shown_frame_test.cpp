/*
 * Feeds hand-made frames to a ShownFrame and checks which rows it reports as needing to be drawn
 * again. Each take compares the frame with what earlier calls saw, so the order of calls within a
 * test matters.
 */
#include "platform/sdl/shown_frame.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Every row starts at version 1, and a test marks a row as changed by giving it another number.
sdl::Frame blank(int32_t width, int32_t height) {
    sdl::Frame frame;
    frame.width = frame.copyWidth = width;
    frame.height = frame.copyHeight = height;
    frame.pixels.assign(size_t(width) * height, 0);
    frame.rowVersions.assign(size_t(height), 1);
    return frame;
}

std::vector<std::pair<int32_t, int32_t>> spans(const std::vector<sdl::RowSpan>& rows) {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (const sdl::RowSpan& r : rows) out.emplace_back(r.begin, r.end);
    return out;
}

using Spans = std::vector<std::pair<int32_t, int32_t>>;

TEST(ShownFrame, OnlyChangedRowsInRunsAndNoneForAnUnchangedFrame) {
    sdl::ShownFrame shown;
    sdl::Frame frame = blank(5, 10);
    EXPECT_EQ(spans(shown.take(frame)), (Spans{{0, 10}})) << "the first frame is all new";
    EXPECT_EQ(spans(shown.take(frame)), Spans{});

    // Rows 2 and 3 join into one run although their versions differ, and the end is exclusive: {2,
    // 4} covers rows 2 and 3.
    frame.rowVersions[2] = 2;
    frame.rowVersions[3] = 5;
    frame.rowVersions[7] = 2;
    EXPECT_EQ(spans(shown.take(frame)), (Spans{{2, 4}, {7, 8}}));
    EXPECT_EQ(spans(shown.take(frame)), Spans{});

    // Version 2 is below the 5 already seen on row 3, yet row 9 is reported: versions are compared
    // row by row, not with the highest so far.
    frame.rowVersions[9] = 2;
    EXPECT_EQ(spans(shown.take(frame)), (Spans{{9, 10}}));
}

TEST(ShownFrame, APaletteChangeOrAForgottenScreenMarksEveryRow) {
    sdl::ShownFrame shown;
    sdl::Frame frame = blank(4, 6);
    shown.take(frame);
    frame.palette[200] = platform::Rgb{1, 0, 0};  // an entry no pixel uses
    EXPECT_EQ(spans(shown.take(frame)), (Spans{{0, 6}}));
    EXPECT_EQ(spans(shown.take(frame)), Spans{});
    shown.forget();
    EXPECT_EQ(spans(shown.take(frame)), (Spans{{0, 6}}));
    // A changed copy height marks all 6 rows, not just the 5 it covers.
    frame.copyHeight = 5;
    EXPECT_EQ(spans(shown.take(frame)), (Spans{{0, 6}}));
    // A frame that did not come through the mailbox (the black one before
    // the first) has no versions: all its rows, and all of the next frame's.
    sdl::Frame black = blank(4, 6);
    black.rowVersions.clear();
    EXPECT_EQ(spans(shown.take(black)), (Spans{{0, 6}}));
    EXPECT_EQ(spans(shown.take(black)), (Spans{{0, 6}}));
    EXPECT_EQ(spans(shown.take(frame)), (Spans{{0, 6}}));
    EXPECT_EQ(spans(shown.take(frame)), Spans{});
}

}  // namespace
