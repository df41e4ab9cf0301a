#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/bmp_file.h"
#include "video/palette.h"

namespace {

std::unique_ptr<Palette> load(const char* fileName) { return std::unique_ptr<Palette>(loadPalette(fileName)); }

void expectEntry(const PaletteEntry& e, int red, int green, int blue, int flags, int index) {
    EXPECT_EQ(e.red, red) << "entry " << index;
    EXPECT_EQ(e.green, green) << "entry " << index;
    EXPECT_EQ(e.blue, blue) << "entry " << index;
    EXPECT_EQ(e.flags, flags) << "entry " << index;
}

// Colour i of the test tables is (i, 2i, 3i); the reserved byte is 7.
std::vector<uint8_t> fileWithTable(uint16_t bitCount, uint32_t colorsUsed, int colours, size_t trailing) {
    BmpLayout s;
    s.bitCount = bitCount;
    s.colorsUsed = colorsUsed;
    std::vector<uint8_t> b = buildBmp(s);
    b.resize(54);
    for (int i = 0; i < colours; ++i) {
        b.push_back(uint8_t(3 * i));
        b.push_back(uint8_t(2 * i));
        b.push_back(uint8_t(i));
        b.push_back(7);
    }
    for (size_t k = 0; k < trailing; ++k) b.push_back(uint8_t(k * 5 + 1));
    return b;
}

TEST(LoadPalette, WithoutAFileTheDefaultPalette) {
    TempFile missing("missing.bmp");
    for (const char* name : {static_cast<const char*>(nullptr), missing.path.c_str()}) {
        auto p = load(name);
        expectEntry(p->entries[0], 0, 0, 0, 0, 0);
        expectEntry(p->entries[3], 0, 0, 255, 0, 3);
        expectEntry(p->entries[28], 0, 255, 0, 0, 28);
        expectEntry(p->entries[224], 255, 0, 0, 0, 224);
        expectEntry(p->entries[250], 255, 218, 170, 0, 250);
        expectEntry(p->entries[255], 255, 255, 255, 0, 255);
        expectEntry(p->entries[73], 72, 72, 85, 0, 73);  // 010 010 01
    }
}

TEST(LoadPalette, FileShorterThanItsHeadersCountsAsMissing) {
    TempFile file("short.bmp");
    std::vector<uint8_t> bytes = fileWithTable(8, 0, 256, 0);
    for (size_t n : {size_t(0), size_t(13), size_t(30), size_t(53)}) {
        file.write(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(n)));
        auto p = load(file.path.c_str());
        expectEntry(p->entries[250], 255, 218, 170, 0, 250);
        expectEntry(p->entries[1], 0, 0, 85, 0, 1);
    }
}

TEST(LoadPalette, FullEightBitTableInItsPlace) {
    TempFile file("full.bmp");
    file.write(fileWithTable(8, 0, 256, 100));
    auto p = load(file.path.c_str());
    for (int i = 0; i < 256; ++i) expectEntry(p->entries[i], i, uint8_t(2 * i), uint8_t(3 * i), 7, i);
}

// The default entry i, as the loader fills it before reading a file.
PaletteEntry defaultEntry(int i) {
    return PaletteEntry{uint8_t(((i >> 5) & 7) * 255 / 7), uint8_t(((i >> 2) & 7) * 255 / 7),
                        uint8_t((i & 3) * 255 / 3), 0};
}

TEST(LoadPalette, StandardFileWithTooManyColoursUsedSwapsAll256) {
    for (uint32_t colorsUsed : {256u, 1000u, 0xFFFFFFFFu}) {
        TempFile file("many.bmp");
        file.write(fileWithTable(8, colorsUsed, 256, 0));
        auto p = load(file.path.c_str());
        for (int i = 0; i < 256; ++i) expectEntry(p->entries[i], i, uint8_t(2 * i), uint8_t(3 * i), 7, i);
    }
}

// Every file but the standard 40-byte 256-colour one: the table stands right
// after the header, whatever its size, and holds the colours the header
// announces; the bytes after it are pixels, and the entries past the table
// keep the default colours.
TEST(LoadPalette, TableWhereTheHeaderPutsItAndDefaultsPastIt) {
    struct Row {
        const char* what;
        uint32_t infoSize;
        uint16_t bitCount;
        uint32_t colorsUsed;
        int tableColours;     // written into the file
        size_t cutFromTable;  // bytes missing at the end of the table
        int expectedColours;  // entries that come from the file
    };
    const Row rows[] = {
        {"editor's 124-byte header, 256 colours", 124, 8, 0, 256, 0, 256},
        {"108-byte header, 8 bits, 16 colours used", 108, 8, 16, 16, 0, 16},
        {"40-byte header, 8 bits, 16 colours used", 40, 8, 16, 16, 0, 16},
        {"40-byte header, 4 bits", 40, 4, 0, 16, 0, 16},
        {"40-byte header, 1 bit", 40, 1, 0, 2, 0, 2},
        {"124-byte header, 4 bits, 5 colours used", 124, 4, 5, 5, 0, 5},
        {"table cut off inside its third colour", 124, 8, 3, 3, 2, 2},
        {"old 12-byte header: 3-byte colours", 12, 8, 0, 256, 0, 256},
        {"24 bits: no table", 40, 24, 0, 0, 0, 0},
        {"124-byte header, 32 bits: no table", 124, 32, 0, 0, 0, 0},
        {"no header of that size exists", 20, 8, 0, 0, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        BmpLayout layout;
        layout.infoSize = r.infoSize;
        layout.bitCount = r.bitCount;
        layout.colorsUsed = r.colorsUsed;
        for (int i = 0; i < r.tableColours; ++i) layout.colours.push_back({uint8_t(i), uint8_t(2 * i), uint8_t(3 * i)});
        // Pixel bytes that look like neither the table nor the defaults.
        if (r.cutFromTable == 0) layout.pixelData.assign(1100, 0x5A);
        std::vector<uint8_t> bytes = buildBmp(layout);
        if (r.infoSize == 20) bytes.resize(54 + 1024, 0x5A);
        bytes.resize(bytes.size() - r.cutFromTable);
        TempFile file("layout.bmp");
        file.write(bytes);
        auto p = load(file.path.c_str());
        for (int i = 0; i < 256; ++i) {
            // The test tables' reserved bytes are 0, as are the defaults' flags.
            const PaletteEntry want = i < r.expectedColours ? PaletteEntry{uint8_t(i), uint8_t(2 * i), uint8_t(3 * i), 0}
                                                            : defaultEntry(i);
            expectEntry(p->entries[i], want.red, want.green, want.blue, want.flags, i);
            if (::testing::Test::HasFailure()) return;
        }
    }
}

TEST(LoadPalette, ShortTableReplacesOnlyTheBytesItHas) {
    // Two whole colours and half of a third; everything after keeps the
    // default bytes, which the swap of all 256 entries then turns round.
    TempFile file("partial.bmp");
    std::vector<uint8_t> bytes = fileWithTable(8, 0, 3, 0);
    bytes.resize(bytes.size() - 2);
    file.write(bytes);
    auto p = load(file.path.c_str());
    expectEntry(p->entries[1], 1, 2, 3, 7, 1);
    // Entry 2: file bytes blue 6, green 4, then default red 0 and flags 0 of entry 2 (0, 0, 170).
    expectEntry(p->entries[2], 170, 4, 6, 0, 2);
    expectEntry(p->entries[250], 170, 218, 255, 0, 250);
}

TEST(NearestPaletteIndex, ExactMatchNearestAndLowestOnTies) {
    auto p = load(nullptr);
    EXPECT_EQ(nearestPaletteIndex(*p, 255, 218, 170), 250);
    EXPECT_EQ(nearestPaletteIndex(*p, 204, 0, 0), 192);  // 110 000 00: (218, 0, 0)
    EXPECT_EQ(nearestPaletteIndex(*p, 1, 1, 1), 0);
    p->entries[7] = p->entries[200] = {9, 9, 9, 0};
    EXPECT_EQ(nearestPaletteIndex(*p, 9, 9, 9), 7);
}

}  // namespace
