/*
 * Checks how Display draws text by running it on plain memory and comparing the buffer with what
 * the font functions draw directly. A typical test builds a TextDisplay, fills the buffer with a
 * paper value, sets textX and textY and draws fields between beginText and endText. beginText
 * turns the requested colours into palette indices and holds dcHeld at 1 until endText; a field
 * call leaves its padded or cut line in textLine. Drawing is expected to leave textX and textY
 * where the caller put them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "support/buffer_display.h"
#include "video/display.h"
#include "video/palette.h"

namespace {

// Tests recognise untouched pixels by this value, so it must differ from the indices ink() and
// black() return.
constexpr uint8_t kPaper = 77;

// A Display over plain memory with the default palette and the game's font.
// Palette and font are handed back before the Display goes, so the test owns
// them whatever the Display's release does.
struct TextDisplay {
    BufferDisplay buffer;
    std::unique_ptr<Palette> palette{loadPalette(nullptr)};
    platform::Font* font = nullptr;

    explicit TextDisplay(int32_t pitch = 800) : buffer(pitch, 800, 600) {
        font = platform::fontOpen("Courier New", 18, true);
        buffer.display.palette = palette.get();
        buffer.display.font = font;
        buffer.display.lineHeight = 20;
    }
    ~TextDisplay() {
        // The display has to lose both pointers first: the font is closed just below, and the
        // palette is freed after this body, before buffer, because members go in reverse order of
        // declaration.
        buffer.display.palette = nullptr;
        buffer.display.font = nullptr;
        platform::fontClose(font);
    }
    Display& display() { return buffer.display; }
    void fill(uint8_t value) { std::memset(buffer.memory.data(), value, buffer.memory.size()); }
    // The index kTextColour should resolve to. It is looked up on each call, so it follows a
    // test's changes to the palette.
    uint8_t ink() const { return nearestPaletteIndex(*palette, 204, 0, 0); }
    uint8_t black() const { return nearestPaletteIndex(*palette, 0, 0, 0); }
    int32_t cellWidth() const { return platform::fontCellWidth(font); }
    int32_t cellHeight() const { return platform::fontCellHeight(font); }

    // What the buffer should hold: line drawn straight through the face.
    std::vector<uint8_t> expected(uint8_t paper, const platform::Font* face, int32_t x, int32_t y,
                                  const std::string& line, int32_t background) const {
        // The reference has the same size and pitch as the buffer, so comparing the two also shows
        // stray writes outside the field. A background of -1 leaves the paper visible between the
        // strokes; an index from 0 up fills the cells.
        std::vector<uint8_t> picture(buffer.memory.size(), paper);
        platform::fontDrawText(face, picture.data(), buffer.display.pitch, 800, 600, x, y, line.data(),
                               static_cast<int32_t>(line.size()), ink(), background);
        return picture;
    }
};

// One field call and the line it should leave in textLine, which is also the line that should
// appear on screen.
struct FieldCase {
    bool left;
    const char* text;
    int32_t width;
    std::string line;
};

// Padding goes after the text for left fields and before it for right ones: "Gerhardt" has 8
// characters, so a right field of 12 gets 4 leading spaces. Text that is too long keeps its
// beginning in both kinds. A width of 250 is cut to 199 characters, here 11 of text and 188
// spaces.
TEST(Text, FieldsArePaddedAndCutToTheirWidth) {
    const FieldCase cases[] = {
        {true, "Player Setup", 30, "Player Setup" + std::string(18, ' ')},
        {false, "Gerhardt", 12, "    Gerhardt"},
        {false, "Gerhardt", 8, "Gerhardt"},
        {true, "abcdefghij", 4, "abcd"},
        {false, "abcdefghij", 4, "abcd"},
        {true, "", 3, "   "},
        {true, "overflowing", 250, "overflowing" + std::string(199 - 11, ' ')},
    };
    for (const FieldCase& c : cases) {
        for (int32_t transparent : {1, 0}) {
            SCOPED_TRACE(testing::Message() << c.text << " in " << c.width << (c.left ? " left" : " right")
                                            << (transparent ? " transparent" : " opaque"));
            TextDisplay t;
            ASSERT_NE(t.font, nullptr);
            t.fill(kPaper);
            Display& d = t.display();
            d.textX = 13;
            d.textY = 250;
            ASSERT_EQ(d.beginText(transparent, kTextColour), 1);
            if (c.left) {
                d.drawTextLeft(c.text, c.width);
            } else {
                d.drawTextRight(c.text, c.width);
            }
            d.endText();
            EXPECT_EQ(std::string(d.textLine), c.line);
            EXPECT_EQ(t.buffer.memory, t.expected(kPaper, t.font, 13, 250, c.line, transparent ? -1 : t.black()));
            EXPECT_EQ(d.textX, 13);
            EXPECT_EQ(d.textY, 250);
        }
    }
}

// The block is opaque, so even a single blank cell would show as background on the paper. The
// calls must also leave the open block open, which the check of dcHeld before endText proves.
TEST(Text, EmptyAndNegativeWidthsDrawNothing) {
    for (int32_t width : {0, -1, -400}) {
        SCOPED_TRACE(width);
        TextDisplay t;
        Display& d = t.display();
        t.fill(kPaper);
        d.beginText(0, kTextColour);
        d.textX = 40;
        d.textY = 60;
        d.drawTextLeft("Speed", width);
        d.drawTextRight("Speed", width);
        EXPECT_EQ(d.dcHeld, 1);
        d.endText();
        EXPECT_EQ(t.buffer.memory, std::vector<uint8_t>(t.buffer.memory.size(), kPaper));
        EXPECT_STREQ(d.textLine, "");
        EXPECT_EQ(d.textX, 40);
        EXPECT_EQ(d.textY, 60);
    }
}

TEST(Text, NestedOpensKeepTheFirstSettingsAndOneCloseEnds) {
    TextDisplay t;
    Display& d = t.display();
    ASSERT_EQ(d.beginText(0, kTextColour), 1);
    // The second open reports success, yet its transparency and colour are both ignored. Opens are
    // not counted either: the first endText below brings dcHeld to 0, and a further one leaves it
    // there.
    EXPECT_EQ(d.beginText(1, 0x0200FF00), 1);
    EXPECT_EQ(d.textTransparent, 0);
    EXPECT_EQ(d.textColor, t.ink());
    d.drawTextLeft("stays open", 10);
    EXPECT_EQ(d.dcHeld, 1);
    d.endText();
    EXPECT_EQ(d.dcHeld, 0);
    d.endText();
    EXPECT_EQ(d.dcHeld, 0);
}

// A field call without beginText opens a block for itself and closes it again. The opaque block
// before it matters, because its background must not carry over: the expected picture uses -1. The
// line is 11 characters and 4 spaces, 15 in all.
TEST(Text, FieldDrawnWhileClosedIsTransparentAndClosesAgain) {
    TextDisplay t;
    Display& d = t.display();
    d.beginText(0, kTextColour);  // an earlier opaque block leaves nothing behind
    d.endText();
    t.fill(kPaper);
    d.textX = 100;
    d.textY = 300;
    d.drawTextLeft("Modify Name", 15);
    EXPECT_EQ(d.dcHeld, 0);
    EXPECT_EQ(t.buffer.memory, t.expected(kPaper, t.font, 100, 300, "Modify Name    ", -1));
}

TEST(Text, OpaqueFieldCoversExactlyItsCellsAndTransparentOnlyInks) {
    for (int32_t transparent : {0, 1}) {
        SCOPED_TRACE(transparent);
        TextDisplay t;
        Display& d = t.display();
        t.fill(kPaper);
        d.textX = 101;
        d.textY = 203;
        d.beginText(transparent, kTextColour);
        d.drawTextRight("Hi", 6);
        d.endText();
        // Both limits are exclusive: the field covers 6 cells from column 101 and one cell height
        // from row 203.
        const int32_t right = 101 + 6 * t.cellWidth(), bottom = 203 + t.cellHeight();
        // Without this count, a field that drew no glyphs at all would pass the pixel checks.
        size_t inked = 0;
        for (int32_t y = 0; y < 600; ++y) {
            for (int32_t x = 0; x < 800; ++x) {
                const uint8_t v = t.buffer.at(x, y);
                const bool inField = x >= 101 && x < right && y >= 203 && y < bottom;
                if (!inField) {
                    ASSERT_EQ(v, kPaper) << x << "," << y;
                } else if (v != t.ink()) {
                    ASSERT_EQ(v, transparent ? kPaper : t.black()) << x << "," << y;
                }
                inked += v == t.ink();
            }
        }
        EXPECT_GT(inked, 0u);
        // The four leading cells are padding: background only.
        for (int32_t y = 203; y < bottom; ++y) {
            for (int32_t x = 101; x < 101 + 4 * t.cellWidth(); ++x) {
                ASSERT_EQ(t.buffer.at(x, y), transparent ? kPaper : t.black());
            }
        }
    }
}

TEST(Text, ColoursAreTheNearestPaletteEntries) {
    TextDisplay t;
    // The display points at this same palette object, so the changes count from the next
    // beginText. Entry 0 is only nearly black, so the background must come from the exact black at
    // 17 and not from the first dark entry.
    t.palette->entries[0] = {6, 6, 6, 0};
    t.palette->entries[17] = {0, 0, 0, 0};
    t.palette->entries[200] = {204, 0, 0, 0};
    Display& d = t.display();
    d.beginText(0, kTextColour);
    EXPECT_EQ(d.textColor, 200);
    EXPECT_EQ(d.textBackground, 17);
    d.endText();
    // An entry colour is that entry, even where another is nearer to its bytes.
    for (uint8_t entry : {uint8_t{0}, uint8_t{204}, uint8_t{253}}) {
        d.beginText(1, paletteEntryColour(entry));
        EXPECT_EQ(d.textColor, entry);
        d.endText();
    }
}

TEST(Text, ClippedAtTheRightAndBottomEdges) {
    // Pitch slack beyond column 799 shows any write past the right edge.
    TextDisplay t(864);
    Display& d = t.display();
    t.fill(kPaper);
    // Opaque mode makes the clipping exact: each pixel of the visible corner, columns 795 to 799
    // and rows 590 to 599, must be ink or background. The inner loop below runs over the full
    // pitch of 864 to include the slack.
    d.beginText(0, kTextColour);
    d.textX = 795;
    d.textY = 590;
    d.drawTextLeft("Name        Survived  Escaped   Score  Victories  Games  Escapes   Total Score", 80);
    d.endText();
    for (int32_t y = 0; y < 600; ++y) {
        for (int32_t x = 0; x < 864; ++x) {
            const uint8_t v = t.buffer.at(x, y);
            if (x >= 795 && x < 800 && y >= 590) {
                ASSERT_TRUE(v == t.ink() || v == t.black()) << x << "," << y;
            } else {
                ASSERT_EQ(v, kPaper) << x << "," << y;
            }
        }
    }
}

TEST(Text, MissingFontShowsTheNoticeInTheFallbackFace) {
    TextDisplay t;
    Display& d = t.display();
    // This clears only the display's pointer. The fixture keeps its own and still closes the font.
    d.font = nullptr;
    std::unique_ptr<platform::Font, void (*)(platform::Font*)> fallback(platform::fontFallback(18),
                                                                          platform::fontClose);
    t.fill(kPaper);
    d.textX = 123;
    d.textY = 321;
    // Opening succeeds without a font, and beginText itself draws the notice at (10, 10). The two
    // checks below make sure that the caller's position survives this.
    ASSERT_EQ(d.beginText(1, kTextColour), 1);
    EXPECT_EQ(d.textX, 123);
    EXPECT_EQ(d.textY, 321);
    const std::string notice = std::string(29, ' ') + "Could not select FONT";
    EXPECT_EQ(t.buffer.memory, t.expected(kPaper, fallback.get(), 10, 10, notice, -1));

    d.drawTextLeft("Escapes", 7);
    d.endText();
    std::vector<uint8_t> both = t.expected(kPaper, fallback.get(), 10, 10, notice, -1);
    // Later fields in the same block use the fallback face too, so the reference is the notice
    // with the field drawn over it at the caller's position.
    platform::fontDrawText(fallback.get(), both.data(), 800, 800, 600, 123, 321, "Escapes", 7, t.ink(), -1);
    EXPECT_EQ(t.buffer.memory, both);
    EXPECT_EQ(d.textX, 123);
    EXPECT_EQ(d.textY, 321);
}

TEST(Text, WithoutBackBufferNothingOpens) {
    TextDisplay t;
    Display& d = t.display();
    d.backBuffer = nullptr;
    EXPECT_EQ(d.beginText(1, kTextColour), 0);
    EXPECT_EQ(d.dcHeld, 0);
    // The field call finds no open block and cannot open one without a back buffer, so it must
    // return without drawing and leave dcHeld at 0.
    d.drawTextLeft("nothing", 7);
    EXPECT_EQ(d.dcHeld, 0);
    d.backBuffer = t.buffer.memory.data();
}

}  // namespace
