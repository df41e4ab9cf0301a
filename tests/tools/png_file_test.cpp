// The icon's PNG writer: the checksums against their published check values,
// and a file read back by a small reader of stored deflate blocks.
#include "assets/png_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "assets/icon_design.h"

namespace {

uint32_t big32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

struct Chunk {
    std::string type;
    std::vector<uint8_t> data;
    bool crcRight;
};

// Walks the chunks behind the 8-byte signature. Each takes 12 bytes besides its data: length, type
// and CRC, 4 bytes each. A chunk that would run past the end stops the walk, so a truncated file
// gives fewer chunks and fails the test's count.
std::vector<Chunk> chunksOf(const std::vector<uint8_t>& png) {
    std::vector<Chunk> chunks;
    size_t at = 8;
    while (at + 12 <= png.size()) {
        const uint32_t length = big32(&png[at]);
        if (at + 12 + length > png.size()) break;
        Chunk c;
        c.type.assign(reinterpret_cast<const char*>(&png[at + 4]), 4);
        c.data.assign(png.begin() + long(at + 8), png.begin() + long(at + 8 + length));
        // The CRC covers the type and the data but not the length field, hence length + 4 bytes
        // starting at the type.
        c.crcRight = crc32Of(&png[at + 4], length + 4) == big32(&png[at + 8 + length]);
        chunks.push_back(c);
        at += 12 + length;
    }
    return chunks;
}

// Inflates a zlib stream made only of stored blocks; empty when it is not one
// or its Adler-32 is wrong.
std::vector<uint8_t> inflateStored(const std::vector<uint8_t>& z) {
    // Two header bytes and four of Adler-32 are the least a stream can have. The header read as a
    // big-endian number must divide by 31, and its low nibble 8 names deflate.
    if (z.size() < 6 || (z[0] * 256 + z[1]) % 31 != 0 || (z[0] & 0x0F) != 8) return {};
    std::vector<uint8_t> out;
    size_t at = 2;
    for (bool last = false; !last;) {
        // Bit 0 marks the last block and bits 1 and 2 give its type, 0 for stored. Stored blocks
        // end on a byte boundary, so the next header starts at a whole byte.
        if (at + 5 > z.size() || (z[at] & 0x06) != 0) return {};
        last = (z[at] & 1) != 0;
        const unsigned length = z[at + 1] | z[at + 2] << 8;
        const unsigned inverse = z[at + 3] | z[at + 4] << 8;
        // The length is followed by its complement: 5 is stored as 0x0005, then 0xFFFA.
        if ((length ^ 0xFFFF) != inverse || at + 5 + length > z.size()) return {};
        out.insert(out.end(), z.begin() + long(at + 5), z.begin() + long(at + 5 + length));
        at += 5 + length;
    }
    // The checksum must be the very last four bytes, so trailing data is refused too.
    if (at + 4 != z.size() || big32(&z[at]) != adler32Of(out.data(), out.size())) return {};
    return out;
}

TEST(PngFile, ChecksumsGiveTheirCheckValues) {
    const char* digits = "123456789";
    EXPECT_EQ(crc32Of(reinterpret_cast<const uint8_t*>(digits), 9), 0xCBF43926u);
    // Continuing a CRC over a second piece gives the CRC of the whole.
    EXPECT_EQ(crc32Of(reinterpret_cast<const uint8_t*>(digits) + 4, 5, crc32Of(reinterpret_cast<const uint8_t*>(digits), 4)),
              0xCBF43926u);
    const char* word = "Wikipedia";
    EXPECT_EQ(adler32Of(reinterpret_cast<const uint8_t*>(word), 9), 0x11E60398u);
    EXPECT_EQ(adler32Of(nullptr, 0), 1u);
    // Sums that pass the modulus many times over.
    const std::vector<uint8_t> ones(100000, 0xFF);
    // Reducing after each byte keeps both sums below 65521, so this plain reference cannot
    // overflow.
    uint32_t a = 1, b = 0;
    for (uint8_t v : ones) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    EXPECT_EQ(adler32Of(ones.data(), ones.size()), b << 16 | a);
}

TEST(PngFile, ReadsBackAsWritten) {
    // 200 x 90 RGBA is more than one stored block (65535 bytes) of image data.
    for (const auto& [width, height] : {std::pair{1, 1}, std::pair{200, 90}, std::pair{256, 256}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
        // i * 7 alone repeats every 256 bytes, which would make all rows of the 256-wide image
        // equal. The i / 5 term makes neighbouring rows differ, so a misplaced row shows.
        for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = uint8_t(i * 7 + i / 5);

        const std::vector<uint8_t> png = encodePng(width, height, rgba);
        ASSERT_GT(png.size(), 8u);
        EXPECT_EQ(std::memcmp(png.data(), "\x89PNG\r\n\x1a\n", 8), 0);
        const std::vector<Chunk> chunks = chunksOf(png);
        ASSERT_EQ(chunks.size(), 3u);
        EXPECT_EQ(chunks[0].type, "IHDR");
        EXPECT_EQ(chunks[1].type, "IDAT");
        EXPECT_EQ(chunks[2].type, "IEND");
        for (const Chunk& c : chunks) EXPECT_TRUE(c.crcRight) << c.type;

        const std::vector<uint8_t>& header = chunks[0].data;
        ASSERT_EQ(header.size(), 13u);
        EXPECT_EQ(big32(&header[0]), uint32_t(width));
        EXPECT_EQ(big32(&header[4]), uint32_t(height));
        // Bit depth 8, colour type 6 (RGBA), then standard compression, standard filtering and no
        // interlacing.
        EXPECT_EQ(std::vector<uint8_t>(header.begin() + 8, header.end()), (std::vector<uint8_t>{8, 6, 0, 0, 0}));

        const std::vector<uint8_t> raw = inflateStored(chunks[1].data);
        const size_t row = size_t(width) * 4;
        // Each row has a filter byte in front: 200 x 90 gives 801 * 90 = 72090 bytes. An empty
        // result from inflateStored fails here as well.
        ASSERT_EQ(raw.size(), (row + 1) * size_t(height));
        for (int y = 0; y < height; ++y) {
            // Filter 0 leaves the row's bytes as they are, so they can be compared directly.
            EXPECT_EQ(raw[size_t(y) * (row + 1)], 0);
            ASSERT_EQ(std::memcmp(&raw[size_t(y) * (row + 1) + 1], &rgba[size_t(y) * row], row), 0) << "row " << y;
        }
    }
}

TEST(IconDesign, EverySizeIsAnOpaqueTileWithTransparentCorners) {
    for (int size : {48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        const std::vector<uint8_t> icon = paintIcon(size);
        ASSERT_EQ(icon.size(), size_t(size) * size_t(size) * 4);
        auto alphaAt = [&](int x, int y) { return icon[(size_t(y) * size_t(size) + size_t(x)) * 4 + 3]; };
        EXPECT_EQ(alphaAt(0, 0), 0);
        EXPECT_EQ(alphaAt(size - 1, size - 1), 0);
        EXPECT_EQ(alphaAt(size / 2, size / 2), 255);
        // Something is drawn on the tile: not one flat colour.
        size_t bright = 0;
        // The three colour bytes add up to 765 at most. At size 48 more than 115 of the 2304
        // pixels must pass 400.
        for (size_t i = 0; i < icon.size(); i += 4)
            if (icon[i] + icon[i + 1] + icon[i + 2] > 400) ++bright;
        EXPECT_GT(bright, size_t(size) * size_t(size) / 20);
    }
}

}  // namespace
