// Drawing a line of fixed-width cells into an 8-bit buffer, for every face.
#include <algorithm>

#include "platform/font_face.h"
#include "platform/platform.h"

namespace platform {

// Frees a font that fontLoad released to its caller; deleting nullptr does nothing.
void fontClose(Font* font) { delete font; }

int32_t fontCellWidth(const Font* font) { return font != nullptr ? font->cellWidth : 0; }

int32_t fontCellHeight(const Font* font) { return font != nullptr ? font->cellHeight : 0; }

// Clips the line to the buffer first, then draws cell by cell. Only count ends the text, so a zero
// byte is just a character without a glyph.
void fontDrawText(const Font* font, uint8_t* pixels, int32_t pitch, int32_t width, int32_t height, int32_t x,
                  int32_t y, const char* text, int32_t count, uint8_t foreground, int32_t background) {
    if (font == nullptr || pixels == nullptr || text == nullptr || count <= 0 || width <= 0 || height <= 0) return;
    const int64_t cellWidth = font->cellWidth;
    const int64_t cellHeight = font->cellHeight;
    if (cellWidth <= 0 || cellHeight <= 0) return;

    // 64-bit positions: a huge count or a far-off x must not wrap around
    // into the buffer.
    const int64_t top = std::max<int64_t>(y, 0);
    const int64_t bottom = std::min<int64_t>(int64_t(y) + cellHeight, height);
    if (top >= bottom) return;
    // Skips cells wholly left of the buffer: with x = -20 and 8-pixel cells, 20 / 8 gives cell 2,
    // which starts at -4 and shows its right half. Widening before the negation keeps the lowest
    // int32_t from overflowing.
    const int64_t firstCell = x < 0 ? -int64_t(x) / cellWidth : 0;
    int64_t endCell = count;
    if (int64_t(x) >= width) return;
    // Rounds up so a cell cut by the right edge is still drawn: width 100, x 90 and 8-pixel cells
    // give (10 + 7) / 8 = 2.
    endCell = std::min<int64_t>(endCell, (int64_t(width) - x + cellWidth - 1) / cellWidth);

    for (int64_t cell = firstCell; cell < endCell; ++cell) {
        const int64_t cellLeft = int64_t(x) + cell * cellWidth;
        const int64_t left = std::max<int64_t>(cellLeft, 0);
        const int64_t right = std::min<int64_t>(cellLeft + cellWidth, width);
        if (left >= right) continue;
        const unsigned char c = static_cast<unsigned char>(text[cell]);
        const uint8_t* mask = font->mask(c);
        const int64_t columns = right - left;
        // A negative background selects transparent drawing.
        if (background >= 0) {
            // Opaque: every pixel of the cell is written.
            for (int64_t row = top; row < bottom; ++row) {
                uint8_t* line = pixels + row * pitch + left;
                // The mask offset skips the rows and columns clipped off the cell; without a mask
                // the whole cell becomes background.
                const uint8_t* maskRow = mask != nullptr ? mask + (row - y) * cellWidth + (left - cellLeft) : nullptr;
                for (int64_t i = 0; i < columns; ++i)
                    line[i] = maskRow != nullptr && maskRow[i] ? foreground : static_cast<uint8_t>(background);
            }
            continue;
        }
        // Transparent: only the rows with ink change anything.
        int32_t inkTop = 0, inkBottom = 0;
        font->inkRows(c, inkTop, inkBottom);
        if (mask == nullptr) continue;
        // With y = 10 and ink rows 3 to 9 exclusive, only buffer rows 13 to 18 are visited, less
        // any clipped.
        const int64_t first = std::max<int64_t>(top, int64_t(y) + inkTop);
        const int64_t last = std::min<int64_t>(bottom, int64_t(y) + inkBottom);
        for (int64_t row = first; row < last; ++row) {
            uint8_t* line = pixels + row * pitch + left;
            const uint8_t* maskRow = mask + (row - y) * cellWidth + (left - cellLeft);
            for (int64_t i = 0; i < columns; ++i) line[i] = maskRow[i] ? foreground : line[i];
        }
    }
}

}  // namespace platform
