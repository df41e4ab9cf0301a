// The palette comes from a BMP file's colour table, read the way the game
// always has: the raw 1024 bytes from offset 54, of which only the first n
// entries are turned from (blue, green, red) into (red, green, blue).
#include "video/palette.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

constexpr size_t kHeaderBytes = 14 + 40;
constexpr size_t kTableBytes = 1024;

uint32_t readLe32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void fillDefault(Palette& palette) {
    for (int i = 0; i < 256; ++i) {
        PaletteEntry& e = palette.entries[i];
        e.red = static_cast<uint8_t>(((i >> 5) & 7) * 255 / 7);
        e.green = static_cast<uint8_t>(((i >> 2) & 7) * 255 / 7);
        e.blue = static_cast<uint8_t>((i & 3) * 255 / 3);
        e.flags = 0;
    }
}

}  // namespace

Palette* loadPalette(const char* fileName) {
    Palette* palette = new (std::nothrow) Palette;
    if (palette == nullptr) return nullptr;
    fillDefault(*palette);
    if (fileName == nullptr) return palette;
    std::FILE* file = std::fopen(fileName, "rb");
    if (file == nullptr) return palette;

    uint8_t headers[kHeaderBytes];
    const size_t headerRead = std::fread(headers, 1, kHeaderBytes, file);
    if (headerRead < kHeaderBytes) {
        // Shorter than its headers: no header fields to go by, as if missing.
        std::fclose(file);
        return palette;
    }
    uint8_t table[kTableBytes];
    const size_t tableRead = std::fread(table, 1, kTableBytes, file);
    std::fclose(file);
    std::memcpy(palette->entries, table, tableRead);

    const uint32_t infoSize = readLe32(headers + 14);
    const uint32_t bitCount = uint32_t(headers[28]) | uint32_t(headers[29]) << 8;
    const uint32_t colorsUsed = readLe32(headers + 46);
    uint32_t n = 0;
    if (infoSize == 40 && bitCount <= 8) n = colorsUsed != 0 ? colorsUsed : (1u << bitCount);
    if (n > 256) n = 256;
    for (uint32_t i = 0; i < n; ++i) {
        PaletteEntry& e = palette->entries[i];
        const uint8_t first = e.red;
        e.red = e.blue;
        e.blue = first;
    }
    return palette;
}

uint8_t nearestPaletteIndex(const Palette& palette, uint8_t red, uint8_t green, uint8_t blue) {
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; i < 256; ++i) {
        const PaletteEntry& e = palette.entries[i];
        const long dr = long(e.red) - red, dg = long(e.green) - green, db = long(e.blue) - blue;
        const long d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return static_cast<uint8_t>(best);
}
