// The palette comes from a BMP file's colour table.
//
// The standard title picture (a 40-byte information header and 256 colours)
// is read the way the game always has: the raw 1024 bytes from offset 54
// over the default palette, each entry then turned from (blue, green, red)
// into (red, green, blue). Every other file is read where its header puts
// the table, with as many colours as the header says; the rest keep the
// default, so an editor's 124-byte header or a 16-colour file gives its own
// colours and not its pixel bytes.
#include "video/palette.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/platform.h"

namespace {

constexpr size_t kHeaderBytes = 14 + 40;
constexpr size_t kTableBytes = 1024;
constexpr uint32_t kCoreHeaderSize = 12;  // the old header: 3-byte colours, no colour count
constexpr uint32_t kInfoHeaderSize = 40;

uint32_t readLe16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t readLe32(const uint8_t* p) { return readLe16(p) | readLe16(p + 2) << 16; }

void fillDefault(Palette& palette) {
    for (int i = 0; i < 256; ++i) {
        PaletteEntry& e = palette.entries[i];
        e.red = static_cast<uint8_t>(((i >> 5) & 7) * 255 / 7);
        e.green = static_cast<uint8_t>(((i >> 2) & 7) * 255 / 7);
        e.blue = static_cast<uint8_t>((i & 3) * 255 / 3);
        e.flags = 0;
    }
}

// Where a file's colour table stands and how many colours it holds.
struct TableLayout {
    uint64_t offset = 0;
    uint32_t colours = 0;
    uint32_t entryBytes = 4;
};

uint32_t coloursOf(uint32_t bitCount, uint32_t colorsUsed) {
    if (bitCount > 8) return 0;  // true colour: no table to speak of
    const uint32_t n = colorsUsed != 0 ? colorsUsed : (1u << bitCount);
    return n > 256 ? 256 : n;
}

// The table as the header describes it; no colours for a header of a size
// no BMP file has.
TableLayout layoutOf(const uint8_t headers[kHeaderBytes]) {
    TableLayout layout;
    const uint32_t infoSize = readLe32(headers + 14);
    layout.offset = 14 + uint64_t(infoSize);
    if (infoSize == kCoreHeaderSize) {
        layout.colours = coloursOf(readLe16(headers + 24), 0);
        layout.entryBytes = 3;
    } else if (infoSize >= kInfoHeaderSize) {
        layout.colours = coloursOf(readLe16(headers + 28), readLe32(headers + 46));
    }
    return layout;
}

bool isStandardTable(const uint8_t headers[kHeaderBytes], const TableLayout& layout) {
    return readLe32(headers + 14) == kInfoHeaderSize && layout.colours == 256;
}

// The 40-byte 256-colour file, byte for byte as always: a table cut short
// by the end of the file leaves default bytes that are swapped all the same.
void readStandardTable(std::FILE* file, Palette& palette) {
    uint8_t table[kTableBytes];
    const size_t tableRead = std::fread(table, 1, kTableBytes, file);
    std::memcpy(palette.entries, table, tableRead);
    for (PaletteEntry& e : palette.entries) {
        const uint8_t first = e.red;
        e.red = e.blue;
        e.blue = first;
    }
}

// Any other file: only whole colours that are in the file replace defaults.
void readTableAt(std::FILE* file, const TableLayout& layout, Palette& palette) {
    if (layout.colours == 0 || layout.offset > uint64_t(LONG_MAX)) return;
    if (std::fseek(file, static_cast<long>(layout.offset), SEEK_SET) != 0) return;
    uint8_t table[kTableBytes];
    const size_t wanted = size_t(layout.colours) * layout.entryBytes;
    const size_t got = std::fread(table, 1, wanted, file);
    for (size_t i = 0; (i + 1) * layout.entryBytes <= got; ++i) {
        const uint8_t* c = table + i * layout.entryBytes;
        palette.entries[i] = {c[2], c[1], c[0], layout.entryBytes == 4 ? c[3] : uint8_t(0)};
    }
}

}  // namespace

Palette* loadPalette(const char* fileName) {
    Palette* palette = new (std::nothrow) Palette;
    if (palette == nullptr) return nullptr;
    fillDefault(*palette);
    if (fileName == nullptr) return palette;
    // Anything but a regular file (a FIFO, a device) counts as missing.
    std::FILE* file = platform::fileOpenRead(fileName);
    if (file == nullptr) return palette;

    uint8_t headers[kHeaderBytes];
    const size_t headerRead = std::fread(headers, 1, kHeaderBytes, file);
    if (headerRead == kHeaderBytes) {
        const TableLayout layout = layoutOf(headers);
        if (isStandardTable(headers, layout)) {
            readStandardTable(file, *palette);
        } else {
            readTableAt(file, layout, *palette);
        }
    }
    // Shorter than its headers: no header fields to go by, as if missing.
    std::fclose(file);
    return palette;
}

bool paletteFileWhole(const char* fileName) {
    std::FILE* file = platform::fileOpenRead(fileName);
    if (file == nullptr) return false;
    uint8_t headers[kHeaderBytes];
    const bool headed = std::fread(headers, 1, kHeaderBytes, file) == kHeaderBytes;
    const long size = std::fseek(file, 0, SEEK_END) == 0 ? std::ftell(file) : -1;
    std::fclose(file);
    if (!headed || size < 0 || headers[0] != 'B' || headers[1] != 'M') return false;
    const TableLayout layout = layoutOf(headers);
    const uint64_t tableBytes = isStandardTable(headers, layout) ? kTableBytes : uint64_t(layout.colours) * layout.entryBytes;
    return layout.colours != 0 && layout.offset + tableBytes <= uint64_t(size);
}

const Palette& defaultPalette() {
    static const Palette standard = [] {
        Palette palette;
        fillDefault(palette);
        return palette;
    }();
    return standard;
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
