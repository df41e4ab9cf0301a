/*
 * Draws text enlarged by rendering it once at normal size into a temporary mask, then copying each
 * ink pixel as a square block into the back buffer at the display's text position. Clipping is per
 * pixel, and the touched rows are marked for the next present.
 */
#include "video/large_text.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/platform.h"

int32_t drawLargeText(Display& display, const char* text, int32_t count, uint8_t colour, int32_t scale) {
    if (display.backBuffer == nullptr || text == nullptr || scale < 1) return 0;
    // A fallback face is closed again at the end; the display's own font is left open.
    const platform::Font* face = display.font != nullptr ? display.font : platform::fontFallback(18);
    const int32_t length = static_cast<int32_t>(strnlen(text, static_cast<size_t>(std::max(count, 0))));
    const int32_t cellWidth = platform::fontCellWidth(face);
    const int32_t cellHeight = platform::fontCellHeight(face);
    const int32_t width = length * cellWidth;
    if (width <= 0 || cellHeight <= 0) return 0;
    // The glyphs at their own size first, 1 where they are ink.
    std::vector<uint8_t> glyphs(static_cast<size_t>(width) * static_cast<size_t>(cellHeight), 0);
    platform::fontDrawText(face, glyphs.data(), width, width, cellHeight, 0, 0, text, length, 1, 0);
    for (int32_t y = 0; y < cellHeight * scale; ++y) {
        // Widened to 64 bits so a text position near the int32_t limit cannot overflow.
        const int64_t row = int64_t(display.textY) + y;
        if (row < 0 || row >= display.height) continue;
        uint8_t* out = display.backBuffer + row * display.pitch;
        // At scale 3, output rows 0 to 2 read glyph row 0.
        const uint8_t* in = glyphs.data() + static_cast<size_t>(y / scale) * static_cast<size_t>(width);
        for (int32_t x = 0; x < width * scale; ++x) {
            const int64_t column = int64_t(display.textX) + x;
            if (column >= 0 && column < display.width && in[x / scale] != 0) out[column] = colour;
        }
    }
    // Text wholly off the buffer gives bottom <= top, which markDrawn ignores.
    const int64_t bottom = std::min<int64_t>(int64_t(display.textY) + int64_t(cellHeight) * scale, display.height);
    display.markDrawn(std::max(display.textY, 0), static_cast<int32_t>(std::max<int64_t>(bottom, 0)));
    if (display.font == nullptr) platform::fontClose(const_cast<platform::Font*>(face));
    return width * scale;
}
