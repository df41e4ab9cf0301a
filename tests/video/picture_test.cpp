#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "support/bmp_file.h"
#include "video/palette.h"
#include "video/picture.h"

namespace {

Palette greyPalette() {
    Palette palette{};
    for (int i = 0; i < 256; ++i) palette.entries[i] = {uint8_t(i), uint8_t(i), uint8_t(i), 0};
    return palette;
}

// Writes an 8-bit grey-table picture whose pixel (x, y) is value(x, y).
void writePicture(const TempFile& file, int32_t width, int32_t height, const std::function<uint8_t(int32_t, int32_t)>& value) {
    BmpLayout s;
    s.width = width;
    s.height = height;
    for (int i = 0; i < 256; ++i) s.colours.push_back({uint8_t(i), uint8_t(i), uint8_t(i)});
    const int32_t stride = (width + 3) / 4 * 4;
    for (int32_t row = height - 1; row >= 0; --row)
        for (int32_t x = 0; x < stride; ++x) s.pixelData.push_back(x < width ? value(x, row) : 0);
    file.write(buildBmp(s));
}

TEST(Picture, LoadsTopRowFirstWithPitchEqualToWidth) {
    TempFile file("title.bmp");
    writePicture(file, 320, 240, [](int32_t x, int32_t y) { return uint8_t(x ^ y); });
    Picture picture(file.path.c_str(), greyPalette());
    ASSERT_NE(picture.pixels, nullptr);
    EXPECT_EQ(picture.width, 320);
    EXPECT_EQ(picture.height, 240);
    EXPECT_EQ(picture.pitch, 320);
    EXPECT_EQ(picture.prev, nullptr);
    EXPECT_EQ(picture.pixels[0], 0);
    EXPECT_EQ(picture.pixels[239 * 320 + 5], uint8_t(5 ^ 239));
}

TEST(Picture, MissingOrBrokenFileLeavesItEmpty) {
    TempFile broken("broken.bmp");
    broken.write({'B', 'M', 1, 2, 3});
    for (const std::string& name : {broken.path, broken.path + ".missing"}) {
        Picture picture(name.c_str(), greyPalette());
        EXPECT_EQ(picture.pixels, nullptr);
        EXPECT_EQ(picture.width, 0);
        EXPECT_FALSE(picture.resize(320, 240));
        std::vector<uint8_t> buffer(64, 0xEE);
        stretchPicture(picture, {0, 0, 8, 8}, buffer.data(), 8, 8, 8, {0, 0, 8, 8});
        EXPECT_EQ(buffer, std::vector<uint8_t>(64, 0xEE));
    }
}

// The frame's copy: picture (1,1)-(319,239) onto screen (1,1)-(799,599).
TEST(StretchPicture, TitleCopyCoversExactlyTheInnerScreen) {
    TempFile file("title.bmp");
    // The picture's outermost ring is 2; inside, each column has its own
    // value, alternating so that neighbouring columns always differ.
    writePicture(file, 320, 240, [](int32_t x, int32_t y) {
        if (x == 0 || y == 0 || x == 319 || y == 239) return uint8_t(2);
        return uint8_t(10 + (x % 2) * 100 + y % 50);
    });
    Picture picture(file.path.c_str(), greyPalette());
    ASSERT_NE(picture.pixels, nullptr);
    std::vector<uint8_t> screen(800 * 600, 0xEE);
    stretchPicture(picture, {1, 1, 319, 239}, screen.data(), 800, 800, 600, {1, 1, 799, 599});
    for (int32_t y = 0; y < 600; ++y)
        for (int32_t x = 0; x < 800; ++x) {
            const uint8_t v = screen[y * 800 + x];
            const bool covered = x >= 1 && x <= 798 && y >= 1 && y <= 598;
            if (!covered) ASSERT_EQ(v, 0xEE) << x << "," << y;
            else ASSERT_TRUE(v != 0xEE && v != 2) << x << "," << y;
        }
    // Row 300 runs through the 318 inner columns in order, each 2 or 3 wide.
    int runs = 1, runLength = 1;
    for (int32_t x = 2; x <= 798; ++x) {
        if (screen[300 * 800 + x] == screen[300 * 800 + x - 1]) {
            ++runLength;
            continue;
        }
        EXPECT_TRUE(runLength == 2 || runLength == 3) << x;
        ++runs;
        runLength = 1;
    }
    EXPECT_EQ(runs, 318);
    EXPECT_EQ(screen[300 * 800 + 1] >= 110, true);   // column 1 is odd
    EXPECT_EQ(screen[300 * 800 + 798] < 110, true);  // column 318 is even
}

TEST(StretchPicture, ClipsToBufferAndPicture) {
    TempFile file("small.bmp");
    writePicture(file, 4, 4, [](int32_t x, int32_t y) { return uint8_t(y * 4 + x + 1); });
    Picture picture(file.path.c_str(), greyPalette());
    ASSERT_NE(picture.pixels, nullptr);

    // Twice the size, hanging over every side of a 4 x 4 buffer: the buffer
    // shows the middle of the picture, each source pixel twice.
    std::vector<uint8_t> buffer(16, 0xEE);
    stretchPicture(picture, {0, 0, 4, 4}, buffer.data(), 4, 4, 4, {-2, -2, 6, 6});
    EXPECT_EQ(buffer, (std::vector<uint8_t>{6, 6, 7, 7, 6, 6, 7, 7, 10, 10, 11, 11, 10, 10, 11, 11}));

    // A source rectangle reaching past the picture copies only what exists.
    buffer.assign(16, 0xEE);
    stretchPicture(picture, {2, 2, 6, 6}, buffer.data(), 4, 4, 4, {0, 0, 4, 4});
    EXPECT_EQ(buffer, (std::vector<uint8_t>{11, 12, 0xEE, 0xEE, 15, 16, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE,
                                            0xEE, 0xEE, 0xEE, 0xEE}));

    // Wholly outside, or empty rectangles: nothing.
    const Rect nothing[][2] = {{{0, 0, 4, 4}, {10, 10, 20, 20}}, {{-9, -9, -5, -5}, {0, 0, 4, 4}},
                               {{0, 0, 0, 4}, {0, 0, 4, 4}}, {{0, 0, 4, 4}, {3, 0, 3, 4}}};
    for (const auto& r : nothing) {
        buffer.assign(16, 0xEE);
        stretchPicture(picture, r[0], buffer.data(), 4, 4, 4, r[1]);
        EXPECT_EQ(buffer, std::vector<uint8_t>(16, 0xEE));
    }

    // Rows of a wider buffer are pitch bytes apart; nothing beyond width.
    std::vector<uint8_t> wide(2 * 6, 0xEE);
    stretchPicture(picture, {0, 0, 4, 4}, wide.data(), 6, 4, 2, {0, 0, 8, 2});
    EXPECT_EQ(wide, (std::vector<uint8_t>{5, 5, 6, 6, 0xEE, 0xEE, 13, 13, 14, 14, 0xEE, 0xEE}));
}

TEST(Picture, ResizeResamplesToTheNewShape) {
    TempFile file("small.bmp");
    writePicture(file, 4, 2, [](int32_t x, int32_t y) { return uint8_t(y * 4 + x + 1); });
    Picture picture(file.path.c_str(), greyPalette());
    ASSERT_TRUE(picture.resize(8, 1));
    EXPECT_EQ(picture.width, 8);
    EXPECT_EQ(picture.height, 1);
    EXPECT_EQ(picture.pitch, 8);
    // Row 1 of 2 (the centre of the one new row) at every column twice.
    EXPECT_EQ(std::vector<uint8_t>(picture.pixels, picture.pixels + 8), (std::vector<uint8_t>{5, 5, 6, 6, 7, 7, 8, 8}));
    EXPECT_FALSE(picture.resize(0, 5));
    EXPECT_EQ(picture.width, 8);
}

}  // namespace
