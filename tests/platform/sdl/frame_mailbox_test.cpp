#include "platform/sdl/frame_mailbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "platform/sdl/frame_convert.h"
#include "platform/sdl/shown_frame.h"

namespace {

using platform::Rgb;

struct Palette {
    Rgb entries[256] = {};
};

Palette greyPalette() {
    Palette palette;
    for (int i = 0; i < 256; ++i) palette.entries[i] = Rgb{uint8_t(i), uint8_t(i), uint8_t(i)};
    return palette;
}

TEST(FrameMailbox, NewestFrameWinsAndIsTakenOnce) {
    sdl::FrameMailbox mailbox(4, 3);
    const Palette palette = greyPalette();
    EXPECT_EQ(mailbox.takeNewest(), nullptr);
    EXPECT_EQ(mailbox.current(), nullptr);
    for (uint8_t value : {1, 2, 3}) {
        std::vector<uint8_t> pixels(12, value);
        mailbox.publish(pixels.data(), 4, 4, 3, palette.entries);
    }
    const sdl::Frame* frame = mailbox.takeNewest();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->pixels, std::vector<uint8_t>(12, 3));
    EXPECT_EQ(mailbox.takeNewest(), nullptr);
    EXPECT_EQ(mailbox.current(), frame);
}

TEST(FrameMailbox, CopiesOnlyTheRectangleAndRespectsThePitch) {
    sdl::FrameMailbox mailbox(4, 3);
    const Palette palette = greyPalette();
    std::vector<uint8_t> source(6 * 3);
    for (size_t i = 0; i < source.size(); ++i) source[i] = uint8_t(i + 1);
    mailbox.publish(source.data(), 6, 9, 2, palette.entries);  // wider than the mailbox: clipped
    const sdl::Frame* frame = mailbox.takeNewest();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->copyWidth, 4);
    EXPECT_EQ(frame->copyHeight, 2);
    EXPECT_EQ(std::vector<uint8_t>(frame->pixels.begin(), frame->pixels.begin() + 8),
              (std::vector<uint8_t>{1, 2, 3, 4, 7, 8, 9, 10}));

    mailbox.publish(source.data(), 6, -3, 5, palette.entries);
    frame = mailbox.takeNewest();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->copyWidth, 0);
    EXPECT_EQ(frame->copyHeight, 0);
}

TEST(FrameMailbox, AFrameLikeTheLastOneIsNotHandedOver) {
    sdl::FrameMailbox mailbox(4, 3);
    Palette palette = greyPalette();
    std::vector<uint8_t> pixels(12, 5);
    EXPECT_TRUE(mailbox.publish(pixels.data(), 4, 4, 3, palette.entries));
    ASSERT_NE(mailbox.takeNewest(), nullptr);
    EXPECT_FALSE(mailbox.publish(pixels.data(), 4, 4, 3, palette.entries));
    EXPECT_EQ(mailbox.takeNewest(), nullptr) << "nothing new to show";

    struct Change {
        const char* what;
        int pixel;
        int paletteEntry;
        int copyHeight;
    };
    for (const Change c : {Change{"a pixel", 11, -1, 3}, Change{"a palette entry", -1, 77, 3},
                           Change{"the rectangle", -1, -1, 2}}) {
        if (c.pixel >= 0) pixels[size_t(c.pixel)] ^= 1;
        if (c.paletteEntry >= 0) palette.entries[c.paletteEntry].red ^= 1;
        EXPECT_TRUE(mailbox.publish(pixels.data(), 4, 4, c.copyHeight, palette.entries)) << c.what;
        EXPECT_NE(mailbox.takeNewest(), nullptr) << c.what;
        EXPECT_FALSE(mailbox.publish(pixels.data(), 4, 4, c.copyHeight, palette.entries)) << c.what;
    }
}

// The overlay is drawn on the screen's copy: putting it up or taking it
// away hands over a frame whose changed rows are the overlay's, and only
// those go to the screen again.
TEST(FrameMailbox, AnOverlayChangeMarksTheRowsItCovers) {
    sdl::FrameMailbox mailbox(200, 100);
    const Palette palette = greyPalette();
    const std::vector<uint8_t> pixels(200 * 100, 3);
    sdl::ShownFrame shown;
    ASSERT_TRUE(mailbox.publish(pixels.data(), 200, 200, 100, palette.entries));
    shown.take(*mailbox.takeNewest());

    for (const char* text : {"PAUSED", static_cast<const char*>(nullptr)}) {
        platform::displaySetOverlay(text);
        ASSERT_TRUE(mailbox.publish(pixels.data(), 200, 200, 100, palette.entries)) << (text ? text : "none");
        const std::vector<sdl::RowSpan>& changed = shown.take(*mailbox.takeNewest());
        ASSERT_EQ(changed.size(), 1u);
        EXPECT_GT(changed[0].begin, 10);
        EXPECT_LT(changed[0].end, 90);
        EXPECT_LT(changed[0].begin, 50);
        EXPECT_GT(changed[0].end, 50);
        EXPECT_FALSE(mailbox.publish(pixels.data(), 200, 200, 100, palette.entries)) << "nothing changed since";
    }
}

// What the main thread sends is only the rows it is told changed. Whatever
// the frame thread draws, however many frames the main thread misses, and
// with the overlay coming and going, the screen built from those rows alone
// must always equal the frame taken, and that frame the back buffer. The
// frame thread is told which rows were drawn, as the game tells it: every
// row it wrote, and now and then some it did not.
TEST(FrameMailbox, ChangedRowsAloneRebuildEveryTakenFrame) {
    constexpr int32_t kWidth = 160, kHeight = 60;
    sdl::FrameMailbox mailbox(kWidth, kHeight);
    Palette palette = greyPalette();
    std::vector<uint8_t> back(size_t(kWidth) * kHeight, 0);
    std::vector<uint8_t> screen(back.size(), 0xEE);
    sdl::ShownFrame shown;
    uint32_t state = 12345;
    auto next = [&state](uint32_t below) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % below;
    };
    platform::DrawnRows drawn = platform::kAllRows;
    auto mark = [&drawn](int32_t y) {
        const bool none = drawn.top >= drawn.bottom;
        drawn.top = none ? y : std::min(drawn.top, y);
        drawn.bottom = none ? y + 1 : std::max(drawn.bottom, y + 1);
    };
    auto put = [&](size_t at, uint8_t value) {
        back[at] = value;
        mark(int32_t(at / kWidth));
    };
    int32_t copyHeight = kHeight;
    bool overlay = false;
    int checked = 0;
    for (int step = 0; step < 3000; ++step) {
        // A few pixels drawn, sometimes none, often a row cleared; for
        // stretches of steps nearly every row changes (as under the title's
        // ripples); now and then the overlay, the palette or the rectangle
        // changes.
        for (uint32_t n = next(4); n > 0; --n) put(next(uint32_t(back.size())), uint8_t(next(256)));
        if ((step / 100) % 3 == 1) {
            for (int32_t y = 0; y < kHeight; ++y)
                if (next(10) != 0) put(size_t(y) * kWidth + next(kWidth), uint8_t(next(256)));
        }
        if (next(5) == 0) mark(int32_t(next(kHeight)));  // drawn over with what was there
        switch (next(40)) {
        case 0: platform::displaySetOverlay("PAUSED"), overlay = true; break;
        case 1: platform::displaySetOverlay(nullptr), overlay = false; break;
        case 2: palette.entries[next(256)].green ^= 1; break;
        case 3: copyHeight = copyHeight == kHeight ? kHeight - 7 : kHeight; break;
        default: {
            // A row cleared to one colour, as screens are drawn.
            const uint32_t row = next(kHeight);
            if (next(2) == 0) {
                std::fill(back.begin() + row * kWidth, back.begin() + (row + 1) * kWidth, uint8_t(next(3)));
                mark(int32_t(row));
            }
            break;
        }
        }
        mailbox.publish(back.data(), kWidth, kWidth, copyHeight, palette.entries, drawn);
        drawn = {};
        if (next(3) != 0) continue;  // the main thread misses this one
        const sdl::Frame* frame = mailbox.takeNewest();
        if (frame == nullptr) continue;
        for (const sdl::RowSpan& rows : shown.take(*frame))
            std::copy(frame->pixels.begin() + rows.begin * kWidth, frame->pixels.begin() + rows.end * kWidth,
                      screen.begin() + rows.begin * kWidth);
        for (int32_t y = 0; y < frame->copyHeight; ++y) {
            ASSERT_TRUE(std::equal(screen.begin() + y * kWidth, screen.begin() + (y + 1) * kWidth,
                                   frame->pixels.begin() + y * kWidth))
                << "row " << y << " after step " << step;
            if (!overlay) {
                ASSERT_TRUE(std::equal(back.begin() + y * kWidth, back.begin() + (y + 1) * kWidth,
                                       frame->pixels.begin() + y * kWidth))
                    << "row " << y << " after step " << step << " is not the back buffer's";
            }
        }
        ++checked;
    }
    platform::displaySetOverlay(nullptr);
    EXPECT_GT(checked, 500);
}

// The title is drawn straight into a slot the mailbox lends. Outside the
// rectangle the title paints, the slot must hold what the frame handed over
// last shows, whatever came before: frames from the back buffer, lent frames
// found unchanged or given up before their present, pixels drawn outside the
// rectangle, the overlay (under which nothing is lent) and palette changes.
// The screen built from the rows the main thread is told changed must show
// every frame as drawn.
TEST(FrameMailbox, LentFramesReachTheScreenAsDrawn) {
    constexpr int32_t kWidth = 96, kHeight = 40;
    constexpr platform::PaintedRect kPainted = {1, 1, kWidth - 1, kHeight - 1};
    sdl::FrameMailbox mailbox(kWidth, kHeight);
    Palette palette = greyPalette();
    uint32_t state = 777;
    auto next = [&state](uint32_t below) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % below;
    };
    auto inside = [&](size_t at) {
        const int32_t x = int32_t(at % kWidth), y = int32_t(at / kWidth);
        return x >= kPainted.left && x < kPainted.right && y >= kPainted.top && y < kPainted.bottom;
    };
    std::vector<uint8_t> back(size_t(kWidth) * kHeight, 0);  // the back buffer
    std::vector<uint8_t> title(back.size(), 0);              // what the title paints, inside kPainted
    std::vector<uint8_t> handedOver(back.size(), 0);         // the frame handed over last, as drawn
    std::vector<uint8_t> screen(back.size(), 0xEE);
    sdl::ShownFrame shown;
    int32_t pitch = 0;
    EXPECT_EQ(mailbox.lend(kPainted, &pitch), nullptr) << "nothing handed over yet";

    bool overlayUp = false, overlayShown = false, overlayChanged = false;
    bool backBehind = true;  // the back buffer's next present looks at every row
    int lent = 0, givenUp = 0, unchanged = 0, refused = 0;
    for (int step = 0; step < 4000; ++step) {
        const bool titleFrame = (step / 40) % 3 != 0;
        switch (next(60)) {
        case 0: platform::displaySetOverlay("PAUSED"), overlayUp = overlayChanged = true; break;
        case 1: platform::displaySetOverlay(nullptr), overlayUp = false, overlayChanged = true; break;
        case 2: palette.entries[next(256)].blue ^= 1; break;
        default: break;
        }
        // The border the title leaves alone, drawn in the back buffer now and then.
        if (!titleFrame && next(4) == 0) {
            size_t at;
            do at = next(uint32_t(back.size())); while (inside(at));
            back[at] = uint8_t(next(256));
        }
        // The title's ripples: a few pixels, sometimes none, and for
        // stretches of frames in nearly every row.
        if (titleFrame)
            for (uint32_t n = next(3); n > 0; --n) title[next(uint32_t(title.size()))] = uint8_t(next(256));
        if (titleFrame && (step / 120) % 2 == 1)
            for (int32_t y = 0; y < kHeight; ++y)
                if (next(10) != 0) title[size_t(y) * kWidth + next(kWidth)] = uint8_t(next(256));

        uint8_t* slot = titleFrame ? mailbox.lend(kPainted, &pitch) : nullptr;
        if (titleFrame) {
            EXPECT_EQ(slot == nullptr, overlayShown || overlayChanged) << "step " << step;
        }
        bool published = false;
        if (slot != nullptr) {
            ASSERT_EQ(pitch, kWidth);
            for (size_t at = 0; at < back.size(); ++at) {
                if (!inside(at)) {
                    ASSERT_EQ(slot[at], handedOver[at]) << "pixel " << at << " outside, step " << step;
                } else {
                    slot[at] = title[at];
                }
            }
            // Drawn beyond the title, in a row it covers, and marked as ever.
            platform::DrawnRows drawn = {kPainted.top, kPainted.bottom};
            if (next(8) == 0) {
                const int32_t y = int32_t(next(kHeight));
                slot[size_t(y) * kWidth] = uint8_t(next(256));
                drawn = {std::min(drawn.top, y), std::max(drawn.bottom, y + 1)};
            }
            // Given up before its present, as after a lost screen.
            if (next(10) == 0) {
                ++givenUp;
                continue;
            }
            // The overlay may come or go between the lend and the present.
            if (next(40) == 0) {
                overlayUp = !overlayUp;
                platform::displaySetOverlay(overlayUp ? "PAUSED" : nullptr);
                overlayChanged = true;
            }
            ++lent;
            const std::vector<uint8_t> drawnFrame(slot, slot + back.size());
            published = mailbox.publish(slot, pitch, kWidth, kHeight, palette.entries, drawn);
            if (!published) {
                ++unchanged;
                EXPECT_EQ(drawnFrame, handedOver) << "step " << step;
            }
            if (published) handedOver = drawnFrame;
            backBehind = true;
        } else {
            refused += titleFrame;
            if (titleFrame)
                for (size_t at = 0; at < back.size(); ++at)
                    if (inside(at)) back[at] = title[at];
            const platform::DrawnRows drawn = backBehind ? platform::kAllRows : platform::DrawnRows{0, kHeight};
            published = mailbox.publish(back.data(), kWidth, kWidth, kHeight, palette.entries, drawn);
            if (published) handedOver = back;
            backBehind = false;
        }
        if (published) {
            overlayShown = overlayUp;
            overlayChanged = false;
        }
        if (!published || next(3) == 0) continue;  // nothing new, or the main thread misses this one
        const sdl::Frame* frame = mailbox.takeNewest();
        ASSERT_NE(frame, nullptr);
        for (const sdl::RowSpan& rows : shown.take(*frame))
            std::copy(frame->pixels.begin() + rows.begin * kWidth, frame->pixels.begin() + rows.end * kWidth,
                      screen.begin() + rows.begin * kWidth);
        ASSERT_EQ(screen, frame->pixels) << "step " << step;
        if (!overlayShown) {
            ASSERT_EQ(frame->pixels, handedOver) << "step " << step;
        }
    }
    platform::displaySetOverlay(nullptr);
    EXPECT_GT(lent, 400);
    EXPECT_GT(givenUp, 40);
    EXPECT_GT(unchanged, 100);
    EXPECT_GT(refused, 50);
}

// Rows the game did not draw are not looked at: a still screen costs no
// compare. A new palette still sends the whole frame as it now is.
TEST(FrameMailbox, RowsNotDrawnAreNotLookedAt) {
    constexpr int32_t kWidth = 64, kHeight = 40;
    sdl::FrameMailbox mailbox(kWidth, kHeight);
    Palette palette = greyPalette();
    std::vector<uint8_t> back(size_t(kWidth) * kHeight, 3);
    ASSERT_TRUE(mailbox.publish(back.data(), kWidth, kWidth, kHeight, palette.entries, platform::kAllRows));
    back[size_t(10) * kWidth + 5] = 9;  // written behind the game's back
    EXPECT_FALSE(mailbox.publish(back.data(), kWidth, kWidth, kHeight, palette.entries, {}));
    EXPECT_FALSE(mailbox.publish(back.data(), kWidth, kWidth, kHeight, palette.entries, {11, 40}));
    back[size_t(20) * kWidth + 5] = 9;
    ASSERT_TRUE(mailbox.publish(back.data(), kWidth, kWidth, kHeight, palette.entries, {20, 21}));
    const sdl::Frame* frame = mailbox.takeNewest();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->pixels[size_t(20) * kWidth + 5], 9);
    palette.entries[1].red ^= 1;
    ASSERT_TRUE(mailbox.publish(back.data(), kWidth, kWidth, kHeight, palette.entries, {}));
    frame = mailbox.takeNewest();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(std::equal(back.begin(), back.end(), frame->pixels.begin()));
}

// The frame thread never waits and the main thread never sees half a frame.
TEST(FrameMailbox, FramesArriveWholeAndInOrderAcrossThreads) {
    constexpr int kFrames = 3000;
    sdl::FrameMailbox mailbox(64, 64);
    std::atomic<bool> done{false};
    std::thread producer([&] {
        Palette palette;
        std::vector<uint8_t> pixels(64 * 64);
        for (int n = 1; n <= kFrames; ++n) {
            // The frame's number in its first palette entry, its low byte in every pixel.
            std::fill(pixels.begin(), pixels.end(), uint8_t(n));
            palette.entries[0] = Rgb{uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)};
            mailbox.publish(pixels.data(), 64, 64, 64, palette.entries);
        }
        done = true;
    });
    int last = 0;
    int torn = 0;
    int backwards = 0;
    for (;;) {
        const bool finished = done.load();
        if (const sdl::Frame* frame = mailbox.takeNewest()) {
            const Rgb& tag = frame->palette[0];
            const int number = tag.red << 16 | tag.green << 8 | tag.blue;
            for (uint8_t pixel : frame->pixels) torn += pixel != uint8_t(number);
            backwards += number <= last;
            last = number;
        } else if (finished) {
            break;
        }
    }
    producer.join();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(backwards, 0) << "a frame was taken twice or out of order";
    EXPECT_EQ(last, kFrames) << "the last frame must arrive";
}

// A paused round: the overlay stays up while nothing moves, which hands
// nothing over; a change beside the overlay in its rows still shows, with
// the overlay on it.
TEST(FrameMailbox, AStillScreenUnderTheOverlayIsNotHandedOverAgain) {
    constexpr int32_t kWidth = 320;
    constexpr int32_t kHeight = 100;
    sdl::FrameMailbox mailbox(kWidth, kHeight);
    const Palette palette = greyPalette();
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight, 5);
    platform::displaySetOverlayStyle(nullptr, 200, 1);
    platform::displaySetOverlay("PAUSED");
    ASSERT_TRUE(mailbox.publish(pixels.data(), kWidth, kWidth, kHeight, palette.entries));
    ASSERT_NE(mailbox.takeNewest(), nullptr);
    EXPECT_FALSE(mailbox.publish(pixels.data(), kWidth, kWidth, kHeight, palette.entries)) << "nothing moved";

    const size_t besideOverlay = size_t(kHeight / 2) * kWidth;  // the middle row's first pixel
    pixels[besideOverlay] = 9;
    ASSERT_TRUE(mailbox.publish(pixels.data(), kWidth, kWidth, kHeight, palette.entries));
    const sdl::Frame* frame = mailbox.takeNewest();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->pixels[besideOverlay], 9);
    EXPECT_NE(std::count(frame->pixels.begin(), frame->pixels.end(), uint8_t{200}), 0) << "the overlay stays on";
    EXPECT_FALSE(mailbox.publish(pixels.data(), kWidth, kWidth, kHeight, palette.entries));

    platform::displaySetOverlay(nullptr);
    ASSERT_TRUE(mailbox.publish(pixels.data(), kWidth, kWidth, kHeight, palette.entries));
    frame = mailbox.takeNewest();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->pixels, pixels);
}

TEST(FrameMailbox, OverlayGoesOnTheCopyOnly) {
    constexpr int32_t kWidth = 320;
    constexpr int32_t kHeight = 100;
    sdl::FrameMailbox mailbox(kWidth, kHeight);
    const Palette palette = greyPalette();
    std::vector<uint8_t> source(size_t(kWidth) * kHeight, 5);
    const std::vector<uint8_t> before = source;
    platform::displaySetOverlayStyle(nullptr, 200, 1);
    platform::displaySetOverlay("PAUSED");
    mailbox.publish(source.data(), kWidth, kWidth, kHeight, palette.entries);
    platform::displaySetOverlay(nullptr);
    const sdl::Frame* frame = mailbox.takeNewest();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(source, before);
    // Ink and box in the middle row, the frame's own pixels at its ends.
    const uint8_t* middle = frame->pixels.data() + size_t(kHeight / 2) * kWidth;
    EXPECT_EQ(middle[0], 5);
    EXPECT_EQ(middle[kWidth - 1], 5);
    EXPECT_NE(std::count(middle, middle + kWidth, uint8_t{1}), 0);
    EXPECT_NE(std::count(frame->pixels.begin(), frame->pixels.end(), uint8_t{200}), 0);

    mailbox.publish(source.data(), kWidth, kWidth, kHeight, palette.entries);
    frame = mailbox.takeNewest();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->pixels, before);
}

TEST(FrameConvert, PaletteColoursOpaqueAndBlackOutsideTheRectangle) {
    sdl::FrameMailbox mailbox(3, 2);
    Palette palette;
    palette.entries[0] = Rgb{0x10, 0x20, 0x30};
    palette.entries[7] = Rgb{0xFF, 0x80, 0x01};
    const std::vector<uint8_t> pixels = {7, 0, 7, 0, 7, 0};
    mailbox.publish(pixels.data(), 3, 2, 1, palette.entries);
    const sdl::Frame* frame = mailbox.takeNewest();
    ASSERT_NE(frame, nullptr);
    // A destination pitch wider than a row, as textures often have.
    std::vector<uint32_t> out(4 * 2, 0xDEADBEEF);
    sdl::convertFrame(*frame, out.data(), 4 * 4);
    EXPECT_EQ(out[0], 0xFFFF8001u);
    EXPECT_EQ(out[1], 0xFF102030u);
    EXPECT_EQ(out[2], 0xFF000000u);  // column outside the rectangle
    EXPECT_EQ(out[3], 0xDEADBEEFu);  // padding of the row left alone
    EXPECT_EQ(out[4], 0xFF000000u);  // row outside the rectangle
    EXPECT_EQ(out[5], 0xFF000000u);
    EXPECT_EQ(out[6], 0xFF000000u);
}

TEST(FrameFit, WholeScaleOnlyWhereItFillsEnough) {
    struct Case {
        int width, height;
        bool whole;
    };
    const Case cases[] = {
        {800, 600, true},    {1024, 768, true},   {1600, 1200, true}, {2560, 1440, true},
        {3840, 2160, true},  {1920, 1080, false}, {1280, 720, true}, {640, 480, false},
        {799, 600, false},   {0, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sdl::useIntegerScale(c.width, c.height, 800, 600), c.whole) << c.width << "x" << c.height;
    }
}

}  // namespace
