/*
 * Draws text with the platform fonts into 8-bit pictures and checks the result pixel by pixel.
 * Each picture sits inside a larger block of guard bytes, so writes outside it are noticed, and
 * paper, ink and fill have values of their own, so a pixel shows what was drawn on it. The system
 * face is tested for size, coverage and clipping, and the fallback face for readable characters.
 * The last test covers faces prepared ahead of the open that takes them.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/font_face.h"
#include "platform/platform.h"

namespace {

// Lets a unique_ptr close the font on every way out of a test, also when an ASSERT returns early.
// It is not called for a null font.
struct FontClose {
    void operator()(platform::Font* font) const { platform::fontClose(font); }
};
using FontPtr = std::unique_ptr<platform::Font, FontClose>;

// A null result means no face was found; callers must check it before use.
FontPtr openGameFont(int32_t cellHeight) { return FontPtr(platform::fontOpen("Courier New", cellHeight, true)); }

// Four different values, so a single byte tells untouched paper, glyph, field and border apart.
constexpr uint8_t kPaper = 3;
constexpr uint8_t kInk = 7;
constexpr uint8_t kFill = 9;
constexpr uint8_t kGuard = 0xEE;

// A width x height picture inside a larger block whose border bytes must
// never change: writes past the right edge land in the pitch slack, writes
// above or below in the guard rows.
struct GuardedBuffer {
    // A picture of 60 x 40 has a pitch of 124 and lies in a block of 168 rows, 64 of them above
    // and 64 below. A write left of column 0 lands in the slack at the end of the row before, so
    // that side is watched as well.
    static constexpr int32_t kSlack = 64;
    // The order matters: members are set up as declared, and the size of block is computed from
    // pitch.
    int32_t width, height, pitch;
    std::vector<uint8_t> block;

    GuardedBuffer(int32_t w, int32_t h)
        : width(w), height(h), pitch(w + kSlack), block(static_cast<size_t>(pitch) * (h + 2 * kSlack), kGuard) {
        for (int32_t y = 0; y < height; ++y) std::memset(pixels() + y * pitch, kPaper, width);
    }
    uint8_t* pixels() { return block.data() + static_cast<size_t>(kSlack) * pitch; }
    uint8_t at(int32_t x, int32_t y) { return pixels()[y * pitch + x]; }
    // In the picture's rows only the slack from width on is checked; in the rows above and below,
    // the whole pitch.
    bool guardsIntact() {
        for (int32_t row = 0; row < height + 2 * kSlack; ++row) {
            const bool inside = row >= kSlack && row < kSlack + height;
            for (int32_t x = inside ? width : 0; x < pitch; ++x) {
                if (block[static_cast<size_t>(row) * pitch + x] != kGuard) return false;
            }
        }
        return true;
    }
    // A background of -1 leaves the paper between the strokes; any other value used here fills the
    // cells first.
    void draw(const platform::Font* font, int32_t x, int32_t y, const char* text, int32_t count,
              int32_t background) {
        platform::fontDrawText(font, pixels(), pitch, width, height, x, y, text, count, kInk, background);
    }
};

TEST(Font, GameFaceOpensAtBothCellHeights) {
    for (int32_t cellHeight : {18, 14}) {
        SCOPED_TRACE(cellHeight);
        FontPtr font = openGameFont(cellHeight);
        ASSERT_NE(font, nullptr) << "no monospaced face found through fontconfig";
        EXPECT_EQ(platform::fontCellHeight(font.get()), cellHeight);
        const int32_t cellWidth = platform::fontCellWidth(font.get());
        // A narrow monospace face: the game's 80-character lines must fit
        // the 800-pixel screen.
        EXPECT_GE(cellWidth, cellHeight / 3);
        // Allows at most 10 pixels per character, as 80 x 10 is exactly 800.
        EXPECT_LE(cellWidth * 80, 800);
    }
}

TEST(Font, RejectsSillyCellHeights) {
    EXPECT_EQ(platform::fontOpen("Courier New", 0, true), nullptr);
    EXPECT_EQ(platform::fontOpen("Courier New", -18, true), nullptr);
}

TEST(Font, GlyphPaintsOnlyTheForegroundInsideItsCell) {
    FontPtr font = openGameFont(18);
    ASSERT_NE(font, nullptr);
    const int32_t cw = platform::fontCellWidth(font.get()), ch = platform::fontCellHeight(font.get());
    GuardedBuffer buffer(60, 40);
    buffer.draw(font.get(), 20, 10, "W", 1, -1);
    int32_t ink = 0;
    for (int32_t y = 0; y < buffer.height; ++y) {
        for (int32_t x = 0; x < buffer.width; ++x) {
            const uint8_t v = buffer.at(x, y);
            const bool inCell = x >= 20 && x < 20 + cw && y >= 10 && y < 10 + ch;
            if (inCell) {
                // The face is drawn in one colour index. A blended edge would need some third
                // value, which has no meaning in a palette picture.
                ASSERT_TRUE(v == kPaper || v == kInk) << "no anti-aliasing: " << int(v);
            } else {
                ASSERT_EQ(v, kPaper) << x << "," << y;
            }
            ink += v == kInk;
        }
    }
    // More than a stray dot or two: a letter was really drawn.
    EXPECT_GT(ink, 10);
    EXPECT_TRUE(buffer.guardsIntact());
}

TEST(Font, OpaqueFieldCoversExactlyItsCells) {
    FontPtr font = openGameFont(18);
    ASSERT_NE(font, nullptr);
    const int32_t cw = platform::fontCellWidth(font.get()), ch = platform::fontCellHeight(font.get());
    GuardedBuffer buffer(200, 60);
    buffer.draw(font.get(), 7, 5, "ab  c ", 6, kFill);
    int32_t ink = 0;
    for (int32_t y = 0; y < buffer.height; ++y) {
        for (int32_t x = 0; x < buffer.width; ++x) {
            const uint8_t v = buffer.at(x, y);
            // Six characters make a field of six cells, spaces included. At a cell width of 10 it
            // spans columns 7 to 66.
            const bool inField = x >= 7 && x < 7 + 6 * cw && y >= 5 && y < 5 + ch;
            if (inField) {
                ASSERT_TRUE(v == kFill || v == kInk) << x << "," << y;
            } else {
                ASSERT_EQ(v, kPaper) << x << "," << y;
            }
            ink += v == kInk;
        }
    }
    EXPECT_GT(ink, 0);
    // The trailing blank cell is background only.
    for (int32_t y = 5; y < 5 + ch; ++y) {
        // The last character is the sixth, so its cell starts five widths in.
        for (int32_t x = 7 + 5 * cw; x < 7 + 6 * cw; ++x) ASSERT_EQ(buffer.at(x, y), kFill);
    }
}

// Drawing partly off the buffer must show exactly the visible part of the
// same line drawn in full, and write nothing outside.
TEST(Font, ClipsToTheBufferEdges) {
    FontPtr font = openGameFont(18);
    ASSERT_NE(font, nullptr);
    const int32_t cw = platform::fontCellWidth(font.get()), ch = platform::fontCellHeight(font.get());
    const char* text = "Clip Me #42";
    const int32_t count = 11;
    const int32_t w = 80, h = 30;
    struct Case {
        int32_t x, y;
    };
    // Over the right edge, the bottom, the corner of both, the left edge, the top, and the top
    // left corner. At a width of 10 the first starts at column 57: two cells fit whole and the
    // third shows 3 columns. The fourth starts at -34, so three characters are hidden and the next
    // shows its last 6 columns.
    const Case cases[] = {
        {w - 2 * cw - 3, 4}, {5, h - ch / 2}, {w - cw / 2, h - 3}, {-3 * cw - 4, 2}, {6, -ch / 2}, {-cw * 5, -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.x << "," << c.y);
        // Glyph strokes and the filled field are both checked for clipping, so each position is
        // drawn without and with a background.
        for (int32_t background : {-1, int32_t(kFill)}) {
            GuardedBuffer clipped(w, h);
            clipped.draw(font.get(), c.x, c.y, text, count, background);
            EXPECT_TRUE(clipped.guardsIntact());

            // The same line on a canvas large enough to hold all of it.
            const int32_t margin = count * cw + ch;
            // The margin is the whole line plus a cell height, more than any of the shifts. With
            // cells of 10 x 18 it is 128, so even the start at -50 lands at column 78 and the line
            // ends well inside.
            GuardedBuffer full(w + 2 * margin, h + 2 * margin);
            full.draw(font.get(), c.x + margin, c.y + margin, text, count, background);
            for (int32_t y = 0; y < h; ++y) {
                for (int32_t x = 0; x < w; ++x) {
                    ASSERT_EQ(clipped.at(x, y), full.at(x + margin, y + margin)) << x << "," << y;
                }
            }
        }
    }
}

TEST(Font, HugeCountsAndFarPositionsStayInside) {
    FontPtr font = openGameFont(18);
    ASSERT_NE(font, nullptr);
    GuardedBuffer buffer(40, 20);
    // Only the first cell is on the buffer, so only its character is read.
    buffer.draw(font.get(), buffer.width - 3, 0, "M", INT32_MAX, kFill);
    // Adding even one cell to this position, or multiplying the count by the cell width, goes past
    // the range of 32 bits, so the limits must be worked out without wrapping round into the
    // picture.
    buffer.draw(font.get(), INT32_MAX - 5, 0, "M", INT32_MAX, kFill);
    buffer.draw(font.get(), 0, INT32_MAX - 5, "M", 1, kFill);
    // The same at the negative end, where the line lies far above the picture.
    buffer.draw(font.get(), 0, INT32_MIN + 1, "M", 1, kFill);
    EXPECT_TRUE(buffer.guardsIntact());
    // The one visible cell starts at column 37, so 39 is filled and 36 is still paper.
    EXPECT_EQ(buffer.at(buffer.width - 1, 0), kFill);
    EXPECT_EQ(buffer.at(buffer.width - 4, 0), kPaper);
}

TEST(Font, FallbackFaceDrawsLettersAndDigits) {
    for (int32_t cellHeight : {18, 14}) {
        SCOPED_TRACE(cellHeight);
        FontPtr font(platform::fontFallback(cellHeight));
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(platform::fontCellHeight(font.get()), cellHeight);
        const int32_t cw = platform::fontCellWidth(font.get());
        ASSERT_GT(cw, 0);

        // The picture is exactly one cell, so a glyph that is too large hits the guards. The text
        // is a single char without a terminator; the count of 1 has to stop the reading.
        auto drawOne = [&](char c) {
            GuardedBuffer buffer(cw, cellHeight);
            buffer.draw(font.get(), 0, 0, &c, 1, -1);
            EXPECT_TRUE(buffer.guardsIntact());
            std::vector<uint8_t> cell;
            for (int32_t y = 0; y < cellHeight; ++y) {
                for (int32_t x = 0; x < cw; ++x) cell.push_back(buffer.at(x, y));
            }
            return cell;
        };
        auto inkOf = [](const std::vector<uint8_t>& cell) {
            size_t n = 0;
            for (uint8_t v : cell) n += v == kInk;
            return n;
        };
        for (char c : std::string("AFMZ059:?")) {
            EXPECT_GT(inkOf(drawOne(c)), 4u) << c;
        }
        EXPECT_EQ(inkOf(drawOne(' ')), 0u);
        // Small letters are drawn with the shapes of the capitals in this face.
        EXPECT_EQ(drawOne('q'), drawOne('Q'));
        // Two similar shapes that a player must be able to tell apart in a number.
        EXPECT_NE(drawOne('0'), drawOne('8'));
    }
}

}  // namespace

namespace {

// Compares the cell size and all glyph masks, not the addresses. A null on either side is never
// the same, so two failed opens cannot pass as equal.
bool sameFace(const platform::Font* a, const platform::Font* b) {
    return a != nullptr && b != nullptr && a->cellWidth == b->cellWidth && a->cellHeight == b->cellHeight &&
           a->masks == b->masks;
}

// A face opened ahead is the one a later open with the same arguments gets,
// glyph for glyph; an open with other arguments is not handed it, and the
// prepared face waits for the open that matches.
TEST(FontPrepare, APreparedFaceIsTheFaceOpenedLaterWithTheSameArguments) {
    // Opened before anything is prepared, so this face and the small one are loaded directly and
    // serve as the standard to compare with.
    const FontPtr direct = openGameFont(18);
    if (!direct) GTEST_SKIP() << "no fixed-width face installed";
    const FontPtr small = openGameFont(14);
    ASSERT_TRUE(small);
    platform::fontPrepare("Courier New", 14, true);
    platform::fontPrepare("Courier New", 18, true);  // one at a time: the first stays prepared
    // The face waiting is the one of height 14, so this open must load its own; handing over the
    // wrong one would show in the cell height.
    const FontPtr other = openGameFont(18);
    EXPECT_TRUE(sameFace(other.get(), direct.get()));
    const FontPtr prepared = openGameFont(14);
    EXPECT_TRUE(sameFace(prepared.get(), small.get()));
    // The small face is still open, and both pointers close their font at the end, so sharing one
    // font would close it twice.
    EXPECT_NE(prepared.get(), small.get());
    // Taken: the next open loads the face afresh.
    const FontPtr again = openGameFont(14);
    EXPECT_TRUE(sameFace(again.get(), small.get()));
}

}  // namespace
