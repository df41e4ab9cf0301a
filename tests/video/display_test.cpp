/*
 * Runs Display on the headless platform, from set-up and its failures through release, presenting,
 * palettes and the overlay to frames drawn in lent memory. The tests arm faults or settings
 * through headless calls, act on the display, then compare its fields with the counters and the
 * last frame that the platform recorded. That record is shared state, so tests that make their own
 * Display reset it before setUp; the DisplayPresent tests use g_display from their fixture
 * instead. Recorded frames are indexed here with 800 bytes a row, while the back buffer must be
 * indexed with the display's current pitch.
 */
#include "video/display.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "effects/explosion.h"
#include "platform/headless/headless.h"
#include "video/arena.h"
#include "support/device_fixture.h"

namespace {

using platform::DisplayStep;

TEST(DisplaySetUp, EachFailingStepLeavesItsTextAndReleasesEverything) {
    struct Case {
        const char* text;
        DisplayStep step;
        int32_t bytesPerPixel;  // 2 asks for a mode the screen does not have
    };
    // setDisplayMode stands here twice because it can fail in two ways: by an injected fault, and
    // by a pixel size that the platform itself refuses.
    const Case cases[] = {
        {"Could not create Direct Draw Object", DisplayStep::createDevice, 1},
        {"Could not access Direct Draw 7 Interface", DisplayStep::accessInterface, 1},
        {"Could not set Direct Draw Cooperative Level", DisplayStep::setCooperativeLevel, 1},
        {"Could not set Display Mode", DisplayStep::setDisplayMode, 1},
        {"Could not set Display Mode", DisplayStep::setDisplayMode, 2},
        {"Could not create Primary Surface", DisplayStep::createPrimary, 1},
        {"Failed to create Buffer Surface", DisplayStep::createBuffer, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.bytesPerPixel) + " bytes per pixel");
        headless::reset();
        // With 2 bytes per pixel no fault is armed and the platform's own code is expected. The
        // injected -41 must reach lastResult unchanged.
        const int32_t code = c.bytesPerPixel == 1 ? -41 : platform::kUnsupportedMode;
        if (c.bytesPerPixel == 1) headless::failDisplayStep(c.step, code);
        Display display;
        display.setUp(800, 600, c.bytesPerPixel);
        EXPECT_EQ(display.ready, 0);
        EXPECT_STREQ(display.lastError, c.text);
        EXPECT_EQ(display.lastResult, code);
        // The failing step is the last one run, so set-up did not go on after it.
        EXPECT_EQ(headless::displayStepsRun().back(), c.step);
        EXPECT_FALSE(headless::displayHeld());
        // Only what was created is released: a failed first step leaves nothing to undo.
        EXPECT_EQ(headless::displayReleases(), c.step == DisplayStep::createDevice ? 0u : 1u);
        EXPECT_EQ(display.palette, nullptr);
        EXPECT_EQ(display.backBuffer, nullptr);
        EXPECT_EQ(display.font, nullptr);
        // The requested size stays in the fields although set-up failed, so width and height do
        // not tell whether the display is usable; ready does.
        EXPECT_EQ(display.width, 800);
        EXPECT_EQ(display.height, 600);
    }
}

// Unlike the failing steps above, this failure comes when the device and the palette already
// exist, and setUp leaves both in place. The inner scope ends the display's life so that the
// release by its destructor can be counted.
TEST(DisplaySetUp, MissingBufferPointerReleasesNothingUntilTheDestructor) {
    headless::reset();
    headless::failBackBuffer(true);
    {
        Display display;
        display.setUp(800, 600, 1);
        EXPECT_EQ(display.ready, 0);
        EXPECT_STREQ(display.lastError, "Failed to get Buffer Pointer");
        EXPECT_TRUE(headless::displayHeld());
        EXPECT_NE(display.palette, nullptr);
        EXPECT_EQ(display.backBuffer, nullptr);
    }
    EXPECT_FALSE(headless::displayHeld());
    EXPECT_EQ(headless::displayReleases(), 1u);
}

// The heights 501 and 500 pin down the limit: above 500 lines the larger text is used, at 500 and
// below the smaller.
TEST(DisplaySetUp, TextMetricsFollowTheModeHeight) {
    struct Case {
        int32_t height;
        int32_t lineHeight;
        int32_t cellHeight;
    };
    for (const Case& c : {Case{600, 20, 18}, Case{501, 20, 18}, Case{500, 15, 14}, Case{480, 15, 14}}) {
        SCOPED_TRACE(c.height);
        headless::reset();
        Display display;
        display.setUp(640, c.height, 1);
        ASSERT_EQ(display.ready, 1);
        EXPECT_EQ(display.lineHeight, c.lineHeight);
        EXPECT_EQ(display.dcHeld, 0);
        // The pitch is 800 although the mode is 640 wide, so code must not take the width for the
        // distance between rows.
        EXPECT_EQ(display.pitch, 800);
        // The display can be ready without a font, in which case there is no cell height to check.
        if (display.font != nullptr) {
            EXPECT_EQ(platform::fontCellHeight(display.font), c.cellHeight);
        }
    }
}

TEST(DisplayRelease, IsHarmlessTwiceAndReleasesThePlatformOnce) {
    headless::reset();
    Display display;
    display.setUp(800, 600, 1);
    ASSERT_EQ(display.ready, 1);
    display.release();
    display.release();
    // The count stays at 1, so the second call found nothing left to release.
    EXPECT_EQ(headless::displayReleases(), 1u);
    EXPECT_EQ(display.palette, nullptr);
    EXPECT_EQ(display.font, nullptr);
    EXPECT_EQ(display.backBuffer, nullptr);
    EXPECT_EQ(display.ready, 0);
}

class DisplayPresent : public DeviceFixture {
protected:
    // Reads the display's buffer and pitch at each call. Writing through the reference changes the
    // byte only and marks no row as drawn.
    uint8_t& pixel(int32_t x, int32_t y) { return g_display->backBuffer[y * g_display->pitch + x]; }
    uint8_t shown(int32_t x, int32_t y) { return headless::lastFrame()[static_cast<size_t>(y) * 800 + x]; }
};

TEST_F(DisplayPresent, WhileTextIsOpenCopiesAndRecordsNothing) {
    pixel(10, 10) = 9;
    // Setting dcHeld by hand stands for a beginText without its endText.
    g_display->dcHeld = 1;
    g_display->lastResult = 123;
    // The armed failure shows whether a copy was tried at all: a try would count as a failed
    // present and replace the 123 in lastResult.
    headless::failPresents(platform::kSurfaceLost);
    g_display->present();
    EXPECT_EQ(headless::presents(), 0u);
    EXPECT_EQ(headless::failedPresents(), 0u);
    EXPECT_EQ(g_display->lastResult, 123);
    EXPECT_STREQ(g_display->lastError, "");
    EXPECT_EQ(shown(10, 10), 0);
}

TEST_F(DisplayPresent, FailedCopyIsRecordedAndRestoredOnlyOnSurfaceLoss) {
    struct Case {
        int32_t code;
        uint64_t restores;
    };
    for (const Case& c : {Case{platform::kSurfaceLost, 1}, Case{platform::kFailed, 0}, Case{-99, 0}}) {
        SCOPED_TRACE(c.code);
        // The counters run on through all cases, so each case compares differences.
        const uint64_t restoresBefore = headless::displayRestores();
        const uint64_t presentsBefore = headless::presents();
        // Cleared so that the text checked below must come from this case and not from the one
        // before.
        std::memset(g_display->lastError, 0, sizeof g_display->lastError);
        pixel(5, 5) = static_cast<uint8_t>(40 + c.restores);
        // pixel() marks nothing, so row 5 is marked by hand; the end of the range, 6, is not part
        // of it.
        g_display->markDrawn(5, 6);
        // The fault lasts for one present: the second present below succeeds without being told
        // to.
        headless::failPresents(c.code);
        g_display->present();
        EXPECT_EQ(g_display->lastResult, c.code);
        EXPECT_STREQ(g_display->lastError, "Failed to copy Buffer");
        EXPECT_EQ(headless::displayRestores() - restoresBefore, c.restores);
        EXPECT_EQ(headless::presents(), presentsBefore);
        EXPECT_EQ(g_display->ready, 1);
        // The back buffer is untouched and its row still counts as drawn,
        // so the next present shows it.
        g_display->present();
        EXPECT_EQ(g_display->lastResult, platform::kOk);
        EXPECT_EQ(shown(5, 5), 40 + c.restores);
    }
}

TEST_F(DisplayPresent, ShowsEveryPixelButTheLastColumnAndRowThroughThePalette) {
    // The values run from 1 to 255 and are never 0, so a last column or row copied by mistake
    // would show. Pixel (799, 0), for example, holds 1 + 5593 % 255 = 239 but must be shown as 0.
    for (int32_t y = 0; y < 600; ++y)
        for (int32_t x = 0; x < 800; ++x) pixel(x, y) = static_cast<uint8_t>(1 + (x * 7 + y * 3) % 255);
    g_display->present();
    ASSERT_EQ(headless::presents(), 1u);
    for (int32_t y = 0; y < 600; ++y) {
        for (int32_t x = 0; x < 800; ++x) {
            const uint8_t expected = (x < 799 && y < 599) ? pixel(x, y) : 0;
            ASSERT_EQ(shown(x, y), expected) << x << "," << y;
        }
    }
    const std::vector<platform::Rgb>& palette = headless::lastPalette();
    for (int i = 0; i < 256; ++i) {
        const PaletteEntry& e = g_display->palette->entries[i];
        ASSERT_EQ(palette[i].red, e.red) << i;
        ASSERT_EQ(palette[i].green, e.green) << i;
        ASSERT_EQ(palette[i].blue, e.blue) << i;
    }
}

TEST_F(DisplayPresent, AttachedPaletteShowsFromTheNextPresent) {
    // A 1 x 1 8-bit BMP whose colour table holds entry 5 = (10, 20, 30).
    std::vector<uint8_t> bmp(54 + 1024 + 4, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    // The offset is 1078, or 0x436, stored low byte first as 0x36 and 0x04.
    bmp[10] = (54 + 1024) & 0xFF;  // offset of the pixels
    bmp[11] = (54 + 1024) >> 8;
    // The image header: its own size, then width 1, height 1, one plane and 8 bits per pixel. The
    // upper bytes of these fields stay 0.
    bmp[14] = 40;
    bmp[18] = 1;
    bmp[22] = 1;
    bmp[26] = 1;
    bmp[28] = 8;
    bmp[54 + 5 * 4 + 0] = 30;  // blue, green, red
    bmp[54 + 5 * 4 + 1] = 20;
    bmp[54 + 5 * 4 + 2] = 10;
    const std::string fileName = ::testing::TempDir() + "display_test_palette.bmp";
    std::FILE* file = std::fopen(fileName.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fwrite(bmp.data(), 1, bmp.size(), file), bmp.size());
    std::fclose(file);

    EXPECT_EQ(g_display->attachPalette(fileName.c_str()), 1);
    // The file is gone before the present, so the colours shown must be those attachPalette has
    // already read.
    std::remove(fileName.c_str());
    g_display->present();
    const platform::Rgb shownColour = headless::lastPalette()[5];
    EXPECT_EQ(shownColour.red, 10);
    EXPECT_EQ(shownColour.green, 20);
    EXPECT_EQ(shownColour.blue, 30);
}

TEST_F(DisplayPresent, OverlayComesInTheTextColourOnBlackWhateverThePalette) {
    // Before and after a palette change the overlay follows the text: its ink
    // is the entry nearest the text colour, its box the entry nearest black.
    std::vector<uint8_t> bmp(54 + 1024, 0);
    // Only the image header's size and bit depth are filled in, and no pixels follow the colour
    // table; attachPalette must accept that too.
    bmp[14] = 40;
    bmp[28] = 8;
    for (int i = 0; i < 256; ++i) bmp[54 + size_t(i) * 4 + 1] = 200;  // every entry green
    bmp[54 + 77 * 4 + 1] = 0;  // 77 black
    // The text colour is (204, 0, 0). Entry 88 becomes (210, 0, 0), much nearer to it than black
    // or the green of the others, so the ink must move there.
    bmp[54 + 88 * 4 + 2] = 210;  // 88 red
    bmp[54 + 88 * 4 + 1] = 0;
    const std::string fileName = ::testing::TempDir() + "display_test_overlay.bmp";
    std::FILE* file = std::fopen(fileName.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fwrite(bmp.data(), 1, bmp.size(), file), bmp.size());
    std::fclose(file);

    struct Expect {
        uint8_t ink, box;
    };
    // The first round looks its ink up in the palette in use. Its box is entry 0, which the empty
    // frame also shows, so box pixels can be counted in the second round only.
    const Expect standard{nearestPaletteIndex(*g_display->palette, 204, 0, 0), 0};
    for (const Expect& e : {standard, Expect{88, 77}}) {
        if (e.ink == 88) {
            ASSERT_EQ(g_display->attachPalette(fileName.c_str()), 1);
        }
        platform::displaySetOverlay("PAUSED");
        g_display->present();
        // The overlay is set on the platform and not on the display, so it is taken away again
        // once the present has shown it.
        platform::displaySetOverlay(nullptr);
        int32_t ink = 0;
        int32_t box = 0;
        for (int32_t y = 0; y < 600; ++y)
            for (int32_t x = 0; x < 800; ++x) {
                ink += shown(x, y) == e.ink;
                box += shown(x, y) == e.box && e.box != 0;
            }
        EXPECT_GT(ink, 100) << int(e.ink);
        if (e.box != 0) {
            EXPECT_GT(box, 100) << int(e.box);
        }
        // The back buffer never saw it.
        for (int32_t y = 0; y < 600; ++y)
            for (int32_t x = 0; x < 800; ++x) ASSERT_EQ(pixel(x, y), 0) << x << "," << y;
    }
    std::remove(fileName.c_str());
}

// Whatever draws into the back buffer marks every row it changed, and not
// many more: the screen looks at the marked rows only.
TEST_F(DisplayPresent, EveryDrawingMarksTheRowsItChangesAndFewOthers) {
    // Shared by the last two cases: one creates the explosion, the next advances it. They must
    // keep their order, and the object must outlive both lambdas.
    std::unique_ptr<Explosion> explosion;
    // Draws from a local copy of the head position, so each case starts where it says. Directions
    // 0 to 3 are up, right, down and left.
    auto trail = [](int32_t x, int32_t y, int32_t direction, int32_t count) {
        int32_t head[2] = {x, y};
        g_display->drawTrail(head, direction, 7, count);
    };
    auto text = [](int32_t y, bool opaque) {
        g_display->beginText(opaque ? 0 : 1, kTextColour);
        g_display->textX = 30;
        g_display->textY = y;
        g_display->drawTextLeft("WAg|", 4);
        g_display->endText();
    };
    struct Case {
        const char* what;
        std::function<void()> before;  // drawn and shown first
        std::function<void()> draw;
        // The most rows the drawing may leave marked, counted within the screen.
        int32_t mostRows;
    };
    // The limits follow from the shapes. Text may mark its 18-row cell, a trail going down from
    // row 580 has only rows 580 to 599 left, which is 20, and the outline spans rows 30 to 570,
    // which is 541.
    const Case cases[] = {
        {"text", [] {}, [&] { text(50, false); }, 18},
        {"opaque text cut off at the bottom", [] {}, [&] { text(590, true); }, 18},
        {"text reaching in from above", [] {}, [&] { text(-6, false); }, 18},
        {"a trail up", [] {}, [&] { trail(400, 300, 0, 50); }, 51},
        {"a trail right", [] {}, [&] { trail(420, 320, 1, 50); }, 1},
        {"a trail down to the edge", [] {}, [&] { trail(400, 580, 2, 100); }, 20},
        {"a trail left into another", [&] { trail(300, 300, 2, 9); }, [&] { trail(400, 305, 3, 200); }, 1},
        {"the arena's outline taken away", [] { drawArenaOutline(9); }, [] { eraseArenaOutline(); }, 541},
        {"a crash's hole", [&] { trail(200, 200, 1, 300); },
         [&] { explosion = std::make_unique<Explosion>(g_display->backBuffer, g_display->pitch, 300, 200, 5); }, 33},
        {"its particles flying", [] {}, [&] {
             for (int i = 0; i < 30; ++i) explosion->update();
         }, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        // Shows what before() drew and empties the marked range, so that the marks checked below
        // come from draw() alone.
        g_display->present();
        ASSERT_GE(g_display->drawnTop, g_display->drawnBottom) << "a present leaves nothing marked";
        const std::vector<uint8_t> old(g_display->backBuffer, g_display->backBuffer + 600 * g_display->pitch);
        c.draw();
        int32_t changed = 0;
        for (int32_t y = 0; y < 600; ++y) {
            // Only the 800 visible bytes of a row are compared, whatever the pitch.
            if (std::memcmp(old.data() + y * g_display->pitch, g_display->backBuffer + y * g_display->pitch, 800) == 0)
                continue;
            ++changed;
            EXPECT_TRUE(y >= g_display->drawnTop && y < g_display->drawnBottom) << "row " << y;
        }
        // Without a changed row the check in the loop would never run and the case would pass for
        // nothing.
        EXPECT_GT(changed, 0);
        // Marks may reach beyond the screen, as with text that starts at row -6, so the range is
        // cut to rows 0 to 599 before it is counted.
        EXPECT_LE(std::min(g_display->drawnBottom, 600) - std::max(g_display->drawnTop, 0), c.mostRows);
    }
}

// A display whose rows are 1024 bytes apart but show 800, which leaves 224 unseen bytes in each.
// Code that mixes up width and pitch fails here, while it would pass with a pitch of 800.
class WidePitchDisplay : public ::testing::Test {
protected:
    Display display;
    void SetUp() override {
        headless::reset();
        // Must come before setUp, which takes the pitch over into the display.
        headless::setBackBufferPitch(1024);
        display.setUp(800, 600, 1);
        ASSERT_EQ(display.ready, 1);
    }
};

// A frame drawn in memory the screen lends is shown as drawn, and only
// when nothing was drawn in the back buffer since the last present. The
// back buffer then holds an older picture where the lent frame painted, so
// its next present sends it whole.
TEST_F(WidePitchDisplay, ALentFrameIsShownThenTheBackBufferWhole) {
    // Right and bottom are exclusive. The pixels (9, 100) and (100, 19) checked below lie just
    // outside the left and top edges.
    constexpr platform::PaintedRect kPainted = {10, 20, 300, 200};
    // lendFrame swaps display.backBuffer, so the display's own buffer is remembered here for
    // comparing and for direct access.
    uint8_t* own = display.backBuffer;
    auto at = [](uint8_t* buffer, int32_t pitch, int32_t x, int32_t y) -> uint8_t& {
        return buffer[static_cast<ptrdiff_t>(y) * pitch + x];
    };
    // The values run from 1 to 200, so the 250 painted later cannot be mistaken for old content.
    for (int32_t y = 0; y < 600; ++y)
        for (int32_t x = 0; x < 800; ++x) at(own, 1024, x, y) = static_cast<uint8_t>(1 + (x + 3 * y) % 200);
    display.present();
    // A copy, because later presents change the recorded frame.
    const std::vector<uint8_t> first = headless::lastFrame();

    // Both backBuffer and pitch change here, from 1024 to 800, and change back at the present. A
    // pointer or pitch read earlier must not be used for drawing the lent frame.
    display.lendFrame(kPainted);
    ASSERT_NE(display.backBuffer, own);
    ASSERT_EQ(display.pitch, 800);
    EXPECT_EQ(at(display.backBuffer, 800, 9, 100), first[100 * 800 + 9]) << "outside, the frame shown";
    EXPECT_EQ(at(display.backBuffer, 800, 100, 19), first[19 * 800 + 100]);
    for (int32_t y = kPainted.top; y < kPainted.bottom; ++y)
        for (int32_t x = kPainted.left; x < kPainted.right; ++x) at(display.backBuffer, 800, x, y) = 250;
    display.markDrawn(kPainted.top, kPainted.bottom);
    display.present();
    EXPECT_EQ(display.backBuffer, own);
    EXPECT_EQ(display.pitch, 1024);
    const std::vector<uint8_t>& lent = headless::lastFrame();
    for (int32_t y = 0; y < 599; ++y)
        for (int32_t x = 0; x < 799; ++x) {
            const bool inside = x >= kPainted.left && x < kPainted.right && y >= kPainted.top && y < kPainted.bottom;
            ASSERT_EQ(lent[size_t(y) * 800 + x], inside ? 250 : first[size_t(y) * 800 + x]) << x << "," << y;
        }
    EXPECT_EQ(at(own, 1024, 100, 100), first[100 * 800 + 100]) << "the back buffer is left as it was";

    // Drawn in the back buffer since: the next frame is drawn there too,
    // and the present sends every row, the older picture included.
    at(own, 1024, 500, 400) = 7;
    display.markDrawn(400, 401);
    display.lendFrame(kPainted);
    EXPECT_EQ(display.backBuffer, own);
    display.present();
    // The expected frame is the first one with the single new pixel at 400 * 800 + 500. Only row
    // 400 was marked, so the 250s in rows 20 to 199 disappear only if the whole buffer is sent.
    std::vector<uint8_t> expected = first;
    expected[400 * 800 + 500] = 7;
    EXPECT_EQ(headless::lastFrame(), expected);
}

TEST_F(WidePitchDisplay, ClearZeroesEveryRowIncludingTheBytesBeyondTheWidth) {
    ASSERT_EQ(display.pitch, 1024);
    // 614400 bytes, the 224 unseen ones of each row included.
    const size_t bytes = static_cast<size_t>(600) * 1024;
    std::memset(display.backBuffer, 0xAB, bytes);
    display.clear();
    size_t nonZero = 0;
    for (size_t i = 0; i < bytes; ++i) nonZero += display.backBuffer[i] != 0;
    EXPECT_EQ(nonZero, 0u);
}

TEST_F(WidePitchDisplay, PresentReadsRowsPitchBytesApart) {
    // 0xEE is 238, above the largest visible value of 199. Reading with a pitch of 800 would start
    // row 1 at byte 800, among these bytes, and show 238 in place of 1.
    std::memset(display.backBuffer, 0xEE, static_cast<size_t>(600) * 1024);  // unseen bytes
    for (int32_t y = 0; y < 600; ++y)
        for (int32_t x = 0; x < 800; ++x) display.backBuffer[y * 1024 + x] = static_cast<uint8_t>(y % 200);
    display.present();
    const std::vector<uint8_t>& frame = headless::lastFrame();
    for (int32_t y = 0; y < 599; ++y)
        for (int32_t x = 0; x < 799; ++x) ASSERT_EQ(frame[static_cast<size_t>(y) * 800 + x], y % 200) << x << "," << y;
}

}  // namespace
