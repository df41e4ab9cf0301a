// The present-time overlay: one short line over the shown frame, in the
// game's face and text colour inside a dark box with a thin frame.
#include "platform/overlay.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/platform.h"

namespace platform {
namespace {

// The one overlay there is, guarded by g_overlayMutex. With length 0 nothing is drawn; a null font
// means the built-in face.
struct OverlayState {
    char text[kOverlayLength + 1] = {};
    int32_t length = 0;
    const Font* font = nullptr;
    uint8_t textColour = 255;
    uint8_t boxColour = 0;
};

std::mutex g_overlayMutex;
OverlayState g_overlay;
// Raised under the mutex with each change but read without it. It can wrap, so compare it only for
// being different.
std::atomic<uint32_t> g_overlayVersion{0};

const Font* builtInFace() {
    struct Close {
        void operator()(Font* face) const { fontClose(face); }
    };
    // Made at the first stamp that finds no font set, then kept until the program exits.
    static const std::unique_ptr<Font, Close> face(fontFallback(18));
    return face.get();
}

// The box must be clipped and not empty: a right edge before the left one would become a huge
// size_t, and memset would run far past the row.
void fill(uint8_t* pixels, int32_t pitch, const OverlayBox& box, uint8_t colour) {
    for (int32_t y = box.top; y < box.bottom; ++y)
        std::memset(pixels + static_cast<ptrdiff_t>(y) * pitch + box.left, colour,
                    static_cast<size_t>(box.right - box.left));
}

OverlayBox clipped(OverlayBox box, int32_t clipWidth, int32_t clipHeight) {
    box.left = std::max(box.left, 0);
    box.top = std::max(box.top, 0);
    box.right = std::min(box.right, clipWidth);
    box.bottom = std::min(box.bottom, clipHeight);
    return box;
}

}  // namespace

void displaySetOverlay(const char* text) {
    std::lock_guard<std::mutex> lock(g_overlayMutex);
    // Longer text is cut to kOverlayLength bytes, which leaves room for the terminator; null hides
    // the overlay.
    const size_t length = text != nullptr ? strnlen(text, kOverlayLength) : 0;
    std::memcpy(g_overlay.text, text != nullptr ? text : "", length);
    g_overlay.text[length] = '\0';
    g_overlay.length = static_cast<int32_t>(length);
    g_overlayVersion.fetch_add(1, std::memory_order_release);
}

void displayOverlayText(char (&text)[kOverlayLength + 1]) {
    std::lock_guard<std::mutex> lock(g_overlayMutex);
    std::memcpy(text, g_overlay.text, sizeof text);
}

void displaySetOverlayStyle(const Font* font, uint8_t textColour, uint8_t boxColour) {
    std::lock_guard<std::mutex> lock(g_overlayMutex);
    // Only the pointer is kept, so the font has to stay open until another style is set.
    g_overlay.font = font;
    g_overlay.textColour = textColour;
    g_overlay.boxColour = boxColour;
    g_overlayVersion.fetch_add(1, std::memory_order_release);
}

uint32_t overlayVersion() { return g_overlayVersion.load(std::memory_order_acquire); }

OverlayBox overlayStamp(uint8_t* pixels, int32_t pitch, int32_t width, int32_t height, int32_t clipWidth,
                        int32_t clipHeight) {
    std::lock_guard<std::mutex> lock(g_overlayMutex);
    const OverlayState& s = g_overlay;
    if (s.length == 0 || pixels == nullptr || width <= 0 || height <= 0) return {};
    clipWidth = std::clamp(clipWidth, 0, width);
    clipHeight = std::clamp(clipHeight, 0, height);
    const Font* face = s.font != nullptr ? s.font : builtInFace();
    const int32_t cellWidth = fontCellWidth(face);
    const int32_t cellHeight = fontCellHeight(face);

    // A margin of a third of a line round the text, inside a one-pixel frame.
    const int32_t margin = std::max(cellHeight / 3, 2);
    // Ten characters of 8 x 18 pixels get a margin of 6, so the box is 10 * 8 + 2 * 7 = 94 wide
    // and 18 + 2 * 7 = 32 high.
    const int32_t boxWidth = s.length * cellWidth + 2 * (margin + 1);
    const int32_t boxHeight = cellHeight + 2 * (margin + 1);
    // Centred on the whole frame, not on the clip area. A box of 94 on a frame 80 wide runs from
    // -7 to 87, and clipping cuts both ends.
    const OverlayBox outer{(width - boxWidth) / 2, (height - boxHeight) / 2, (width - boxWidth) / 2 + boxWidth,
                           (height - boxHeight) / 2 + boxHeight};
    const OverlayBox inner{outer.left + 1, outer.top + 1, outer.right - 1, outer.bottom - 1};

    const OverlayBox covered = clipped(outer, clipWidth, clipHeight);
    if (covered.empty()) return {};
    // The thin frame is what remains of this fill once the box colour covers all but its outermost
    // pixels.
    fill(pixels, pitch, covered, s.textColour);
    const OverlayBox inside = clipped(inner, clipWidth, clipHeight);
    if (!inside.empty()) fill(pixels, pitch, inside, s.boxColour);
    fontDrawText(face, pixels, pitch, clipWidth, clipHeight, inner.left + margin, inner.top + margin, s.text,
                 s.length, s.textColour, -1);
    return covered;
}

}  // namespace platform
