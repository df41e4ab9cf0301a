// Small BMP files built byte by byte, for the decoder and loader tests.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

struct BmpColour {
    uint8_t red, green, blue;
};

struct BmpLayout {
    int32_t width = 1;
    int32_t height = 1;  // negative: top-down
    uint16_t bitCount = 8;
    uint32_t compression = 0;
    uint32_t infoSize = 40;   // 12 writes the old core header
    uint32_t colorsUsed = 0;  // written as is
    std::vector<BmpColour> colours;  // the colour table
    std::vector<uint32_t> masks;     // written after a 40-byte header (bitfields)
    std::vector<uint8_t> pixelData;  // exactly as it goes into the file
};

inline void bmpPut16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
inline void bmpPut32(std::vector<uint8_t>& b, uint32_t v) {
    bmpPut16(b, v & 0xFFFF);
    bmpPut16(b, v >> 16);
}

inline std::vector<uint8_t> buildBmp(const BmpLayout& s) {
    std::vector<uint8_t> b = {'B', 'M'};
    bmpPut32(b, 0);  // file size, patched below
    bmpPut32(b, 0);
    bmpPut32(b, 0);  // pixel offset, patched below
    bmpPut32(b, s.infoSize);
    if (s.infoSize == 12) {
        bmpPut16(b, uint32_t(s.width));
        bmpPut16(b, uint32_t(s.height));
        bmpPut16(b, 1);
        bmpPut16(b, s.bitCount);
    } else {
        bmpPut32(b, uint32_t(s.width));
        bmpPut32(b, uint32_t(s.height));
        bmpPut16(b, 1);
        bmpPut16(b, s.bitCount);
        bmpPut32(b, s.compression);
        bmpPut32(b, uint32_t(s.pixelData.size()));
        bmpPut32(b, 2835);
        bmpPut32(b, 2835);
        bmpPut32(b, s.colorsUsed);
        bmpPut32(b, 0);
        while (b.size() < 14 + size_t(s.infoSize)) b.push_back(0);
        for (uint32_t m : s.masks) bmpPut32(b, m);
    }
    for (const BmpColour& c : s.colours) {
        b.push_back(c.blue);
        b.push_back(c.green);
        b.push_back(c.red);
        if (s.infoSize != 12) b.push_back(0);
    }
    const size_t offset = b.size();
    b.insert(b.end(), s.pixelData.begin(), s.pixelData.end());
    for (int i = 0; i < 4; ++i) {
        b[2 + i] = uint8_t(b.size() >> (8 * i));
        b[10 + i] = uint8_t(offset >> (8 * i));
    }
    return b;
}

// A file in the test's temporary folder, named after the running test (ctest
// runs tests in parallel), removed when the object goes.
struct TempFile {
    std::string path;
    explicit TempFile(const std::string& name) {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string leaf = std::string("brask_") + info->test_suite_name() + "_" + info->name() + "_" + name;
        for (char& c : leaf)
            if (c == '/') c = '_';
        path = ::testing::TempDir() + leaf;
    }
    ~TempFile() { std::remove(path.c_str()); }
    void write(const std::vector<uint8_t>& bytes) const {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (f == nullptr) return;
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
};
