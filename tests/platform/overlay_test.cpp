// The present-time overlay on the headless screen: it shows on the captured
// frame, centred and clipped, and never reaches the back buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/platform.h"

namespace {

constexpr int32_t kWidth = 800;
constexpr int32_t kHeight = 600;
constexpr uint8_t kInk = 249;
constexpr uint8_t kBox = 7;
// Differs from the ink, from the box and from 0, so overlay pixels and pixels never handed over
// can both be told from the game's picture.
constexpr uint8_t kField = 100;

struct Screen {
    std::vector<uint8_t> buffer = std::vector<uint8_t>(size_t(kWidth) * kHeight, kField);
    platform::Rgb palette[256] = {};

    Screen() {
        headless::reset();
        // EXPECT and not ASSERT, because ASSERT returns from the function and a constructor does
        // not allow that.
        EXPECT_EQ(platform::displaySetUpStep(platform::DisplayStep::setDisplayMode, kWidth, kHeight, 8), platform::kOk);
        EXPECT_EQ(platform::displaySetUpStep(platform::DisplayStep::createPrimary, kWidth, kHeight, 8), platform::kOk);
        platform::displaySetOverlayStyle(nullptr, kInk, kBox);
    }
    ~Screen() { headless::reset(); }
    // The row pitch stays at the full width even when a narrower part is handed over. A failed
    // ASSERT here leaves only this function, not the test that called it.
    void present(int32_t copyWidth = kWidth, int32_t copyHeight = kHeight) {
        ASSERT_EQ(platform::displayPresent(buffer.data(), kWidth, copyWidth, copyHeight, palette, platform::kAllRows), platform::kOk);
    }
    uint8_t shown(int32_t x, int32_t y) const { return headless::lastFrame()[size_t(y) * kWidth + size_t(x)]; }
};

// The bounding box of the pixels that differ from the field.
struct Changed {
    // Starts inside out, so right stays below left when no pixel differs.
    int32_t left = kWidth, top = kHeight, right = -1, bottom = -1;
    int32_t ink = 0;
};

Changed changedPixels(const Screen& screen) {
    Changed c;
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) {
            const uint8_t v = screen.shown(x, y);
            if (v == kField) continue;
            c.left = std::min(c.left, x);
            c.right = std::max(c.right, x);
            c.top = std::min(c.top, y);
            c.bottom = std::max(c.bottom, y);
            if (v == kInk) ++c.ink;
        }
    return c;
}

TEST(Overlay, ShowsCentredOnTheFrameAndLeavesTheBackBufferAlone) {
    Screen screen;
    const std::vector<uint8_t> before = screen.buffer;
    platform::displaySetOverlay("PAUSED");
    screen.present();
    EXPECT_EQ(screen.buffer, before);

    const Changed c = changedPixels(screen);
    // Has to come before the centring checks: with nothing drawn, left is 800 and the room on the
    // right is 800 - 1 + 1 = 800, which would pass as centred.
    ASSERT_LE(c.left, c.right) << "nothing drawn";
    // Centred: as much room on the left as on the right, above as below.
    EXPECT_LE(std::abs(c.left - (kWidth - 1 - c.right)), 1);
    // An odd remainder cannot be split evenly, hence the one pixel allowed.
    EXPECT_LE(std::abs(c.top - (kHeight - 1 - c.bottom)), 1);
    // A framed dark box with the text in it, wide enough for six cells.
    std::unique_ptr<platform::Font, void (*)(platform::Font*)> face(platform::fontFallback(18), platform::fontClose);
    EXPECT_GE(c.right - c.left + 1, 6 * platform::fontCellWidth(face.get()));
    EXPECT_EQ(screen.shown(c.left, c.top), kInk);
    EXPECT_EQ(screen.shown(c.left + 2, c.top + 2), kBox);
    // Ink of an outline one pixel thick, its corners counted once. A box 100 wide and 30 high
    // gives 2 * 100 + 2 * 28 = 256; anything above that must come from the letters.
    const int32_t frameInk = 2 * (c.right - c.left + 1) + 2 * (c.bottom - c.top - 1);
    EXPECT_GT(c.ink, frameInk) << "no glyph ink inside the frame";
}

TEST(Overlay, NullOrEmptyRemovesIt) {
    for (const char* off : {static_cast<const char*>(nullptr), ""}) {
        Screen screen;
        platform::displaySetOverlay("REPLAY");
        screen.present();
        // Shows that the overlay was really there; otherwise its removal would pass without
        // proving anything.
        ASSERT_NE(headless::lastFrame(), screen.buffer);
        platform::displaySetOverlay(off);
        screen.present();
        EXPECT_EQ(headless::lastFrame(), screen.buffer) << (off == nullptr ? "nullptr" : "empty");
    }
}

TEST(Overlay, StaysInsideTheHandedOverRectangle) {
    Screen screen;
    platform::displaySetOverlay("PAUSED");
    // Only the left half and the top rows down to the box's middle.
    screen.present(kWidth / 2, kHeight / 2 + 3);
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) {
            // The part handed over is 400 by 303 pixels. Outside it the captured frame still holds
            // 0, neither field nor overlay.
            const bool inside = x < kWidth / 2 && y < kHeight / 2 + 3;
            if (!inside) {
                ASSERT_EQ(screen.shown(x, y), 0) << x << "," << y;
            }
        }
    // Pixel (399, 300) is inside that part and under the box, so the overlay is clipped at the
    // edge and not left out or moved.
    EXPECT_NE(screen.shown(kWidth / 2 - 1, kHeight / 2), kField);
}

TEST(Overlay, LongTextIsCutToTheOverlayLength) {
    std::vector<int32_t> widths;
    for (size_t length : {size_t(platform::kOverlayLength), size_t(platform::kOverlayLength) + 25}) {
        Screen screen;
        const std::string text(length, 'W');
        platform::displaySetOverlay(text.c_str());
        screen.present();
        const Changed c = changedPixels(screen);
        widths.push_back(c.right - c.left + 1);
    }
    // Two empty results would also be equal, each with a width of -1 - 800 + 1 = -800, so the
    // width is checked on its own first.
    EXPECT_GT(widths[0], 0);
    EXPECT_EQ(widths[0], widths[1]);
}

}  // namespace
