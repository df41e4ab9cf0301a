/*
 * Checks how a frame of palette indices becomes 32-bit screen pixels: where it sits on an output
 * of another size, how it is enlarged or averaged down, and how the bars around it are blackened.
 * Most drawing tests build a frame, choose a fit, draw into an Output and compare it with colours
 * worked out here from the frame itself. An Output starts filled with a marker value, which tells
 * pixels that were never written from those drawn black.
 */
#include "platform/sdl/frame_convert.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::Rgb;
using sdl::FrameFit;
using sdl::RowSpan;

// A frame of width x height whose pixel (x, y) has index (x + 3 y) % 7 + 1,
// shown through a palette that tells the indices apart; its last column and
// row were not handed over.
sdl::Frame patterned(int32_t width, int32_t height) {
    sdl::Frame frame;
    frame.width = width;
    frame.height = height;
    frame.copyWidth = width - 1;
    frame.copyHeight = height - 1;
    // Indices run from 1 to 7, never 0, and differ between neighbours: pixel (5, 2) gets 11 % 7 +
    // 1 = 5. Reading a pixel too far left, right, up or down therefore gives another colour.
    frame.pixels.resize(size_t(width) * height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) frame.pixels[size_t(y * width + x)] = uint8_t((x + 3 * y) % 7 + 1);
    for (int i = 0; i < 256; ++i) frame.palette[i] = Rgb{uint8_t(i * 30), uint8_t(255 - i), uint8_t(i)};
    return frame;
}

// The reference the drawing is held to: the palette colour inside the rectangle handed over,
// opaque black outside it.
uint32_t colourAt(const sdl::Frame& frame, int32_t x, int32_t y) {
    if (x >= frame.copyWidth || y >= frame.copyHeight) return 0xFF000000u;
    const Rgb& c = frame.palette[frame.pixels[size_t(y * frame.width + x)]];
    return 0xFF000000u | uint32_t{c.red} << 16 | uint32_t{c.green} << 8 | c.blue;
}

struct Output {
    int32_t width, height;
    std::vector<uint32_t> pixels;
    Output(int32_t w, int32_t h) : width(w), height(h), pixels(size_t(w) * h, 0x12345678u) {}
    uint32_t at(int32_t x, int32_t y) const { return pixels[size_t(y * width + x)]; }
};

RowSpan draw(const sdl::Frame& frame, const FrameFit& fit, RowSpan rows, Output& out) {
    sdl::ScreenColours colours;
    const sdl::PixelFormat32 argb;
    sdl::makeColours(frame.palette, argb, colours);
    // The rows passed in are frame rows, while the returned span counts output rows. The pitch is
    // in bytes, hence the 4.
    return sdl::drawFrameRows(frame, colours, argb, fit, rows, out.pixels.data(), out.width * 4);
}

TEST(FrameFit, CentredWithTheAspectKept) {
    struct Case {
        int32_t width, height;
        FrameFit fit;
    };
    // A wholeFactor of 0 means no whole scale was used. 1920x1080 could hold the frame only once
    // at a whole scale, so it is stretched to 1440x1080 with x = (1920 - 1440) / 2 = 240.
    // 2560x1440 takes factor 2 and accepts bars. At 1000x500 the height limits: 500 * 800 / 600
    // gives 666, rounded down. An output without width gives an empty fit.
    const Case cases[] = {
        {800, 600, {0, 0, 800, 600, 1}},       {1024, 768, {112, 84, 800, 600, 1}},
        {1600, 1200, {0, 0, 1600, 1200, 2}},   {1920, 1080, {240, 0, 1440, 1080, 0}},
        {2560, 1440, {480, 120, 1600, 1200, 2}}, {640, 480, {0, 0, 640, 480, 0}},
        {1000, 500, {167, 0, 666, 500, 0}},    {0, 600, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const FrameFit fit = sdl::fitFrame(c.width, c.height, 800, 600);
        EXPECT_EQ(fit.x, c.fit.x) << c.width << "x" << c.height;
        EXPECT_EQ(fit.y, c.fit.y) << c.width << "x" << c.height;
        EXPECT_EQ(fit.width, c.fit.width) << c.width << "x" << c.height;
        EXPECT_EQ(fit.height, c.fit.height) << c.width << "x" << c.height;
        EXPECT_EQ(fit.wholeFactor, c.fit.wholeFactor) << c.width << "x" << c.height;
    }
}

// Whole and fractional enlargements show each output pixel as the frame
// pixel under its centre, and write only the rows of the rows asked for.
TEST(FrameDraw, EnlargedPixelsAreTheFramePixelUnderTheirCentre) {
    const sdl::Frame frame = patterned(20, 15);
    struct Case {
        int32_t outWidth, outHeight;
    };
    for (const Case c : {Case{20, 15}, Case{60, 45}, Case{50, 40}, Case{37, 23}}) {
        const FrameFit fit = sdl::fitFrame(c.outWidth, c.outHeight, 20, 15);
        // Below the frame's size pixels are averaged, and the centre rule checked here would not
        // hold.
        ASSERT_GE(fit.width, 20);
        Output out(c.outWidth, c.outHeight);
        const RowSpan written = draw(frame, fit, {4, 9}, out);
        int wrong = 0;
        for (int32_t y = 0; y < out.height; ++y) {
            for (int32_t x = 0; x < out.width; ++x) {
                const bool inside = x >= fit.x && x < fit.x + fit.width && y >= fit.y && y < fit.y + fit.height;
                // The centre of an output pixel lies at x + 1/2; doubling both sides keeps this in
                // integers. In a fit 60 wide at x = 0, output pixel 4 maps to 9 * 20 / 120 = 1.
                const int32_t sx = inside ? ((2 * (x - fit.x) + 1) * 20) / (2 * fit.width) : -1;
                const int32_t sy = inside ? ((2 * (y - fit.y) + 1) * 15) / (2 * fit.height) : -1;
                const bool asked = inside && sy >= 4 && sy < 9;
                // Bars and rows not asked for must keep the marker: drawing rows does not touch
                // them.
                const uint32_t want = asked ? colourAt(frame, sx, sy) : 0x12345678u;
                if (out.at(x, y) != want && wrong++ < 3)
                    ADD_FAILURE() << c.outWidth << "x" << c.outHeight << " at " << x << "," << y;
                if (asked) {
                    // The span returned must include each output row that was asked for; it may be
                    // larger.
                    EXPECT_LE(written.begin, y);
                    EXPECT_GT(written.end, y);
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(FrameDraw, TheLastColumnAndRowNeverHandedOverShowBlack) {
    const sdl::Frame frame = patterned(8, 6);
    Output out(16, 12);
    // At scale 2, frame column 7 lands on output columns 14 and 15 and frame row 5 on rows 10 and
    // 11. Output pixel (13, 9) is frame pixel (6, 4), the last corner that was handed over.
    draw(frame, sdl::fitFrame(16, 12, 8, 6), {0, 6}, out);
    EXPECT_EQ(out.at(15, 0), 0xFF000000u);
    EXPECT_EQ(out.at(14, 3), 0xFF000000u);
    EXPECT_EQ(out.at(3, 11), 0xFF000000u);
    EXPECT_EQ(out.at(13, 9), colourAt(frame, 6, 4));
}

// Smaller than the frame, a one-pixel line of a trail must not vanish: every
// output pixel is the average of what it covers.
TEST(FrameDraw, ShrunkFramesAverageSoThinLinesStay) {
    sdl::Frame frame;
    // The whole frame counts as handed over here, so no black edge mixes into the averages.
    frame.width = frame.copyWidth = 800;
    frame.height = frame.copyHeight = 600;
    frame.pixels.assign(800 * 600, 0);
    frame.palette[9] = Rgb{240, 240, 240};
    for (int32_t x = 0; x < 800; ++x) frame.pixels[size_t(301 * 800 + x)] = 9;  // one row
    for (int32_t y = 0; y < 600; ++y) frame.pixels[size_t(y * 800 + 433)] = 9;  // one column
    const FrameFit fit = sdl::fitFrame(640, 480, 800, 600);
    Output out(640, 480);
    draw(frame, fit, {0, 600}, out);
    for (int32_t x = 0; x < 640; x += 37) {
        uint32_t brightest = 0;
        for (int32_t y = 0; y < 480; ++y) brightest = std::max(brightest, out.at(x, y) & 0xFFu);
        // At 640x480 an output pixel spans two frame rows: output row 240 covers rows 300 and 301.
        // One of the two is lit, so the mean is about 240 / 2 = 120, well over the limit, while
        // picking single pixels could give 0.
        EXPECT_GE(brightest, 90u) << "the row is lost at column " << x;
    }
    for (int32_t y = 0; y < 480; y += 29) {
        uint32_t brightest = 0;
        for (int32_t x = 0; x < 640; ++x) brightest = std::max(brightest, out.at(x, y) & 0xFFu);
        EXPECT_GE(brightest, 90u) << "the column is lost at row " << y;
    }
    EXPECT_EQ(out.at(10, 10), 0xFF000000u);
}

// Every shrunk pixel is the rounded mean of the frame pixels it covers
// (black where the frame was not handed over), whatever the size: the sums
// of three channels in one number must not run into each other, also where
// one pixel covers thousands.
TEST(FrameDraw, ShrunkPixelsAreTheMeanOfWhatTheyCover) {
    sdl::Frame frame = patterned(800, 600);
    // Bright colours, so that the sums of the smallest sizes reach past 21 bits.
    for (int i = 0; i < 256; ++i)
        frame.palette[i] = Rgb{uint8_t(255 - i % 40), uint8_t(200 + i * 37 % 56), uint8_t(230 + i * 11 % 26)};
    // Scatters the indices over the whole palette, so that neighbours differ and a span off by one
    // changes the mean.
    for (size_t k = 0; k < frame.pixels.size(); ++k) frame.pixels[k] = uint8_t(k * 2654435761u >> 24);
    // The frame pixels that output pixel d of n touches, partly covered ones included. For d = 1,
    // n = 333, size = 800 it is 2 up to but not including 5. Neighbouring spans can overlap, and a
    // span is never empty.
    auto covered = [](int32_t d, int32_t n, int32_t size) {
        const int32_t first = int32_t(int64_t(d) * size / n);
        return RowSpan{first, std::max(first + 1, int32_t((int64_t(d + 1) * size + n - 1) / n))};
    };
    const int32_t sizes[][2] = {{640, 480}, {400, 300}, {333, 250}, {96, 72}, {8, 6}, {1, 1}};
    for (const auto& size : sizes) {
        // Set by hand so that the drawing fills the output exactly, whatever fitFrame would choose
        // for that size.
        FrameFit fit;
        fit.width = size[0];
        fit.height = size[1];
        Output out(size[0], size[1]);
        draw(frame, fit, {0, 600}, out);
        // Samples a grid instead of checking every pixel. The max keeps the step from being 0 on
        // small outputs, where the loop would never end.
        for (int32_t y = 0; y < fit.height; y += std::max(1, fit.height / 23)) {
            for (int32_t x = 0; x < fit.width; x += std::max(1, fit.width / 29)) {
                const RowSpan rows = covered(y, fit.height, 600), columns = covered(x, fit.width, 800);
                uint64_t total[3] = {0, 0, 0};
                for (int32_t sy = rows.begin; sy < rows.end; ++sy)
                    for (int32_t sx = columns.begin; sx < columns.end; ++sx) {
                        const uint32_t c = colourAt(frame, sx, sy);
                        for (int k = 0; k < 3; ++k) total[k] += c >> (16 - 8 * k) & 0xFF;
                    }
                const uint32_t count = uint32_t((rows.end - rows.begin) * (columns.end - columns.begin));
                // The mean is taken with a rounded reciprocal in 16 fraction bits. For count 4 the
                // scale is 16384, and a total of 10 gives (163840 + 32768) >> 16 = 3. Such a
                // reciprocal can be slightly too large, hence the cap at 255 below.
                const uint64_t scale = (65536u + count / 2) / count;
                uint32_t expected = 0xFF000000u;
                for (int k = 0; k < 3; ++k)
                    expected |= uint32_t(std::min<uint64_t>((total[k] * scale + 32768u) >> 16, 255u)) << (16 - 8 * k);
                ASSERT_EQ(out.at(x, y), expected) << size[0] << " x " << size[1] << " at " << x << ", " << y;
            }
        }
    }
}

TEST(FrameDraw, BarsAroundTheFitAreBlackInTheScreensFormat) {
    Output out(10, 8);
    // Covers columns 2 to 7 and rows 1 to 5; the points checked below lie on both sides of its
    // edges.
    const FrameFit fit{2, 1, 6, 5, 0};
    // This format has no alpha bits, so black is plain 0 and not 0xFF000000.
    const sdl::PixelFormat32 xbgr{0, 8, 16, 0};
    sdl::fillBars(out.pixels.data(), 40, 10, 8, fit, xbgr);
    EXPECT_EQ(out.at(0, 0), 0u);
    EXPECT_EQ(out.at(1, 3), 0u);
    EXPECT_EQ(out.at(8, 3), 0u);
    EXPECT_EQ(out.at(5, 7), 0u);
    EXPECT_EQ(out.at(2, 1), 0x12345678u);  // the fit itself is left alone
    EXPECT_EQ(out.at(7, 5), 0x12345678u);

    sdl::ScreenColours colours;
    const Rgb palette[256] = {Rgb{1, 2, 3}};
    sdl::makeColours(palette, xbgr, colours);
    // Red 1 goes in the lowest byte, green 2 at bit 8 and blue 3 at bit 16.
    EXPECT_EQ(colours.colours[0], 0x030201u);
}

}  // namespace
