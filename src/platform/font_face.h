// The rasterised face behind platform::Font, shared by the FreeType face and
// the built-in fallback face: one monochrome mask per printable ASCII
// character, already cut to the character cell.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

constexpr int32_t kFirstGlyph = 0x20;
constexpr int32_t kLastGlyph = 0x7e;
constexpr int32_t kGlyphCount = kLastGlyph - kFirstGlyph + 1;
// Cell sizes beyond this are no text size the game could mean.
constexpr int32_t kMaxCellSize = 256;

struct Font {
    int32_t cellWidth = 0;
    int32_t cellHeight = 0;
    // kGlyphCount masks of cellWidth x cellHeight bytes, rows top to bottom;
    // 1 where the glyph has ink.
    std::vector<uint8_t> masks;
    // Per glyph, its first row with ink and one past its last (0, 0 for a
    // blank glyph), so that drawing skips what leaves the cell unchanged.
    std::vector<uint8_t> inkTop;
    std::vector<uint8_t> inkBottom;

    Font(int32_t width, int32_t height)
        : cellWidth(width),
          cellHeight(height),
          masks(static_cast<size_t>(kGlyphCount) * static_cast<size_t>(width) * static_cast<size_t>(height), 0) {}

    // The mask of character c, or nullptr for characters without a glyph
    // (they draw as an empty cell).
    uint8_t* mask(unsigned char c) {
        if (c < kFirstGlyph || c > kLastGlyph) return nullptr;
        return masks.data() + static_cast<size_t>(c - kFirstGlyph) * static_cast<size_t>(cellWidth) *
                                  static_cast<size_t>(cellHeight);
    }
    const uint8_t* mask(unsigned char c) const { return const_cast<Font*>(this)->mask(c); }

    // Called once the masks are drawn.
    void measureInk() {
        inkTop.assign(kGlyphCount, 0);
        inkBottom.assign(kGlyphCount, 0);
        for (int32_t g = 0; g < kGlyphCount; ++g) {
            const uint8_t* glyph = masks.data() + static_cast<size_t>(g) * cellWidth * cellHeight;
            int32_t top = -1, bottom = 0;
            for (int32_t row = 0; row < cellHeight; ++row) {
                for (int32_t x = 0; x < cellWidth; ++x) {
                    if (glyph[row * cellWidth + x] == 0) continue;
                    if (top < 0) top = row;
                    bottom = row + 1;
                    break;
                }
            }
            inkTop[size_t(g)] = static_cast<uint8_t>(top < 0 ? 0 : top);
            inkBottom[size_t(g)] = static_cast<uint8_t>(bottom);
        }
    }
    // The rows [top, bottom) of character c that have ink; all rows when
    // the ink was never measured.
    void inkRows(unsigned char c, int32_t& top, int32_t& bottom) const {
        top = 0;
        bottom = cellHeight;
        if (c < kFirstGlyph || c > kLastGlyph) {
            bottom = 0;
        } else if (!inkTop.empty()) {
            top = inkTop[size_t(c - kFirstGlyph)];
            bottom = inkBottom[size_t(c - kFirstGlyph)];
        }
    }
};

// Finds and rasterises the face now (fontOpen may hand over one that was
// prepared); nullptr when no face can be opened.
Font* fontLoad(const char* faceName, int32_t cellHeight, bool bold);

}  // namespace platform
