/*
 * Builds each output file completely in a byte vector and then writes it in one go. The header
 * fields are appended in file order, so their position follows only from the order of the calls,
 * and sizes are computed before the first byte. Both writers return false if opening, writing or
 * closing fails.
 */
#include "asset_files.h"

#include <cstdio>

namespace {

// Low byte first, as both formats need: 0x1234 becomes 34 12. Bits above the lower 16 are dropped.
void put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t>& b, uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
void putTag(std::vector<uint8_t>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first so that the file is closed even after a short write; it can also report a
    // failure of buffered data.
    return std::fclose(f) == 0 && written;
}

}  // namespace

bool writeBmp8(const std::string& path, int width, int height, const std::vector<uint8_t>& indices,
               const PaletteTable& palette) {
    // Rows are padded to a multiple of 4 bytes: a width of 5 gives 8.
    const uint32_t stride = (uint32_t(width) + 3) & ~3u;
    const uint32_t dataOffset = 14 + 40 + 256 * 4;
    const uint32_t dataSize = stride * uint32_t(height);
    std::vector<uint8_t> b;
    b.reserve(dataOffset + dataSize);
    putTag(b, "BM\0\0");
    // putTag appends four bytes, but the signature has only two.
    b.resize(2);
    put32(b, dataOffset + dataSize);
    put32(b, 0);
    put32(b, dataOffset);
    put32(b, 40);
    put32(b, uint32_t(width));
    put32(b, uint32_t(height));
    put16(b, 1);
    put16(b, 8);
    put32(b, 0);  // uncompressed
    put32(b, dataSize);
    put32(b, 2835);  // 72 dots per inch
    put32(b, 2835);
    put32(b, 256);
    put32(b, 0);
    for (const Rgb8& c : palette) {
        b.push_back(c.blue);
        b.push_back(c.green);
        b.push_back(c.red);
        b.push_back(0);
    }
    // A positive height in the header means that the bottom row comes first.
    for (int y = height - 1; y >= 0; --y) {
        const uint8_t* row = indices.data() + size_t(y) * size_t(width);
        b.insert(b.end(), row, row + width);
        b.resize(b.size() + (stride - uint32_t(width)), 0);
    }
    return writeFile(path, b);
}

// The 36 counts the header bytes after the size field: 4 for WAVE, 24 for the format chunk and 8
// for the data chunk's header.
bool writeWav(const std::string& path, const std::vector<int16_t>& samples, int sampleRate) {
    const uint32_t dataSize = uint32_t(samples.size() * 2);
    std::vector<uint8_t> b;
    putTag(b, "RIFF");
    put32(b, 36 + dataSize);
    putTag(b, "WAVE");
    putTag(b, "fmt ");
    put32(b, 16);
    put16(b, 1);  // PCM
    put16(b, 1);  // mono
    put32(b, uint32_t(sampleRate));
    put32(b, uint32_t(sampleRate) * 2);
    put16(b, 2);
    put16(b, 16);
    putTag(b, "data");
    put32(b, dataSize);
    for (int16_t s : samples) put16(b, uint16_t(s));
    return writeFile(path, b);
}
