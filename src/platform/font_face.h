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
};

}  // namespace platform
