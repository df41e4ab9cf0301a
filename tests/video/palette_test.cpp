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

TEST(LoadPalette, SixteenColoursThenTheRawBytesThatFollow) {
    TempFile file("sixteen.bmp");
    file.write(fileWithTable(8, 16, 16, 960));
    auto p = load(file.path.c_str());
    for (int i = 0; i < 16; ++i) expectEntry(p->entries[i], i, 2 * i, 3 * i, 7, i);
    for (int i = 16; i < 256; ++i) {
        const size_t k = size_t(i - 16) * 4;  // offset into the bytes after the table
        expectEntry(p->entries[i], uint8_t(k * 5 + 1), uint8_t((k + 1) * 5 + 1), uint8_t((k + 2) * 5 + 1),
                    uint8_t((k + 3) * 5 + 1), i);
    }
}

TEST(LoadPalette, SwapCountFollowsTheHeader) {
    struct Row {
        const char* what;
        uint32_t infoSize;
        uint16_t bitCount;
        uint32_t colorsUsed;
        int swapped;
    };
    const Row rows[] = {
        {"24 bits: all raw", 40, 24, 0, 0},
        {"header of 124 bytes: all raw", 124, 8, 0, 0},
        {"4 bits", 40, 4, 0, 16},
        {"1 bit", 40, 1, 0, 2},
        {"more than 256 colours used", 40, 8, 1000, 256},
        {"colours used beyond 32 bits", 40, 8, 0xFFFFFFFF, 256},
    };
    for (const Row& r : rows) {
        TempFile file("swap.bmp");
        std::vector<uint8_t> bytes = fileWithTable(r.bitCount, r.colorsUsed, 256, 0);
        bytes[14] = uint8_t(r.infoSize);
        file.write(bytes);
        auto p = load(file.path.c_str());
        for (int i = 0; i < 256; ++i) {
            const PaletteEntry& e = p->entries[i];
            if (i < r.swapped) {
                ASSERT_EQ(e.red, uint8_t(i)) << r.what << " entry " << i;
                ASSERT_EQ(e.blue, uint8_t(3 * i)) << r.what << " entry " << i;
            } else {
                ASSERT_EQ(e.red, uint8_t(3 * i)) << r.what << " entry " << i;
                ASSERT_EQ(e.blue, uint8_t(i)) << r.what << " entry " << i;
            }
            ASSERT_EQ(e.green, uint8_t(2 * i));
            ASSERT_EQ(e.flags, 7);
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
