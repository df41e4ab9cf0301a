#include "platform/sdl/pixel_rows.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kGuard = 0x5A5A5A5Au;

// Both forms of each loop (the wide one where this CPU has it, and the plain
// one), each with cached and with streamed stores.
struct Form {
    bool wide, stream;
};
class PixelRowsTest : public ::testing::TestWithParam<Form> {
protected:
    void SetUp() override { sdl::allowWideRows(GetParam().wide); }
    void TearDown() override { sdl::allowWideRows(true); }
};

// A buffer of count pixels and guards on both sides; the pixels start on a
// 64-byte boundary, so streamed stores can run.
struct Guarded {
    std::vector<uint32_t> all;
    uint32_t* pixels;
    explicit Guarded(int32_t count) : all(size_t(count) + 64, kGuard) {
        size_t start = 16;
        while (reinterpret_cast<uintptr_t>(all.data() + start) % 64 != 0) ++start;
        pixels = all.data() + start;
    }
    // Whether everything but the count pixels at from is still the guard.
    bool untouchedBut(const uint32_t* from, int32_t count) const {
        for (size_t i = 0; i < all.size(); ++i) {
            const bool inside = all.data() + i >= from && all.data() + i < from + count;
            if (!inside && all[i] != kGuard) return false;
        }
        return true;
    }
};

// Colours whose four bytes all differ from entry to entry, so a byte taken
// from the wrong entry, plane or pixel shows.
sdl::ScreenColours scrambledColours() {
    sdl::ScreenColours colours;
    for (uint32_t i = 0; i < 256; ++i) colours.colours[i] = (i * 0x9E3779B1u) ^ (i << 24) ^ 0x00FF00FFu;
    sdl::splitColours(colours);
    return colours;
}

TEST_P(PixelRowsTest, LookUpGivesEveryIndexItsColourAndWritesNoFurther) {
    const sdl::ScreenColours colours = scrambledColours();
    std::mt19937 random(7);
    std::vector<uint8_t> in(300);
    for (size_t i = 0; i < in.size(); ++i) in[i] = i < 256 ? uint8_t(i) : uint8_t(random());
    // Lengths around the 64-pixel steps and their 16-pixel parts, and an
    // input that starts off any alignment.
    // An output off the 64-byte boundary as well.
    for (int32_t offset : {0, 1, 37}) {
        for (int32_t count : {0, 1, 15, 16, 17, 63, 64, 65, 127, 128, 200, 256, 263}) {
            for (int32_t shift : {0, 3}) {
                Guarded out(count + shift);
                sdl::lookUpRow(in.data() + offset, count, colours, out.pixels + shift, GetParam().stream);
                for (int32_t x = 0; x < count; ++x)
                    ASSERT_EQ(out.pixels[shift + x], colours.colours[in[size_t(offset + x)]])
                        << "pixel " << x << " of " << count << ", offset " << offset << ", shift " << shift;
                ASSERT_TRUE(out.untouchedBut(out.pixels + shift, count)) << count << " pixels, shift " << shift;
            }
        }
    }
}

TEST_P(PixelRowsTest, SpreadShowsTheFrameColumnUnderEachOutputColumnsCentre) {
    struct Case {
        int32_t frameWidth, outputWidth;
    };
    // 1x, whole 2x and 3x, the 1.8x of a 1920 x 1080 screen, 1.25x, and
    // widths that leave a part block.
    for (const Case c : {Case{800, 800}, Case{800, 1600}, Case{20, 60}, Case{800, 1440}, Case{800, 1000},
                         Case{21, 37}, Case{1, 9}, Case{7, 7}}) {
        std::vector<uint32_t> row(size_t(c.frameWidth) + sdl::ColumnSpread::kRowSlack);
        for (size_t x = 0; x < row.size(); ++x) row[x] = x < size_t(c.frameWidth) ? uint32_t(x * 1000 + 3) : kGuard;
        sdl::ColumnSpread spread;
        spread.plan(c.frameWidth, c.outputWidth);
        ASSERT_TRUE(spread.plannedFor(c.frameWidth, c.outputWidth));
        Guarded out(c.outputWidth);
        spread.spread(row.data(), out.pixels, GetParam().stream);
        for (int32_t d = 0; d < c.outputWidth; ++d) {
            const int64_t source = (2 * int64_t(d) + 1) * c.frameWidth / (2 * int64_t(c.outputWidth));
            ASSERT_EQ(out.pixels[d], uint32_t(source * 1000 + 3)) << c.frameWidth << " -> " << c.outputWidth << " at " << d;
        }
        ASSERT_TRUE(out.untouchedBut(out.pixels, c.outputWidth)) << c.frameWidth << " -> " << c.outputWidth;
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, PixelRowsTest,
                         ::testing::Values(Form{true, false}, Form{true, true}, Form{false, false}, Form{false, true}),
                         [](const ::testing::TestParamInfo<Form>& form) {
                             return std::string(form.param.wide ? "Wide" : "Plain") +
                                    (form.param.stream ? "Streamed" : "Cached");
                         });

}  // namespace
