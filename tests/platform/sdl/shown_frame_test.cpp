#include "platform/sdl/shown_frame.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

sdl::Frame blank(int32_t width, int32_t height) {
    sdl::Frame frame;
    frame.width = frame.copyWidth = width;
    frame.height = frame.copyHeight = height;
    frame.pixels.assign(size_t(width) * height, 0);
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

    frame.pixels[2 * 5 + 4] = 1;
    frame.pixels[3 * 5] = 1;
    frame.pixels[7 * 5 + 2] = 9;
    EXPECT_EQ(spans(shown.take(frame)), (Spans{{2, 4}, {7, 8}}));
    EXPECT_EQ(spans(shown.take(frame)), Spans{});

    frame.pixels[9 * 5 + 1] = 3;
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
    frame.copyHeight = 5;
    EXPECT_EQ(spans(shown.take(frame)), (Spans{{0, 6}}));
}

}  // namespace
