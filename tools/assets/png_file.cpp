/*
 * Builds a PNG in memory, and writePng stores it on disk. encodePng puts a filter byte before each
 * row, has zlibStored wrap the rows, and sends three chunks through putChunk after the signature.
 * Two checksums cover different bytes: each chunk's CRC spans its type and data as stored, while
 * the Adler-32 spans the rows before wrapping.
 */
#include "png_file.h"

#include <array>
#include <cstdio>

namespace {

std::array<uint32_t, 256> makeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

void putBig32(std::vector<uint8_t>& b, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(uint8_t(v >> shift));
}

// Length, type, data and the CRC of type and data.
void putChunk(std::vector<uint8_t>& b, const char* type, const std::vector<uint8_t>& data) {
    putBig32(b, uint32_t(data.size()));
    // Kept as an index because the inserts below may move the vector's storage.
    const size_t typeStart = b.size();
    b.insert(b.end(), type, type + 4);
    b.insert(b.end(), data.begin(), data.end());
    putBig32(b, crc32Of(b.data() + typeStart, b.size() - typeStart));
}

// A zlib stream of stored deflate blocks, each at most 65535 bytes.
std::vector<uint8_t> zlibStored(const std::vector<uint8_t>& raw) {
    std::vector<uint8_t> z = {0x78, 0x01};  // deflate, 32 KiB window; header check passes
    size_t at = 0;
    // Testing at the end lets empty input still produce one final block of length zero.
    do {
        const size_t length = raw.size() - at < 65535 ? raw.size() - at : 65535;
        const bool last = at + length == raw.size();
        z.push_back(last ? 1 : 0);  // BFINAL, BTYPE 00
        z.push_back(uint8_t(length));
        // Low byte first, unlike the big-endian PNG fields, then the complement: length 300 gives
        // 2C 01 D3 FE.
        z.push_back(uint8_t(length >> 8));
        z.push_back(uint8_t(~length));
        z.push_back(uint8_t(~length >> 8));
        z.insert(z.end(), raw.begin() + long(at), raw.begin() + long(at + length));
        at += length;
    } while (at < raw.size());
    putBig32(z, adler32Of(raw.data(), raw.size()));
    return z;
}

}  // namespace

// Inverting on entry and exit lets a caller pass an earlier result as crc and continue over the
// next piece of data.
uint32_t crc32Of(const uint8_t* bytes, size_t size, uint32_t crc) {
    static const std::array<uint32_t, 256> table = makeCrcTable();
    uint32_t c = ~crc;
    for (size_t i = 0; i < size; ++i) c = table[(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
    return ~c;
}

uint32_t adler32Of(const uint8_t* bytes, size_t size) {
    constexpr uint32_t kModulus = 65521;
    uint32_t a = 1, b = 0;
    for (size_t i = 0; i < size; ++i) {
        // Reducing at each step keeps both sums below 65521, so b fits the upper 16 bits.
        a = (a + bytes[i]) % kModulus;
        b = (b + a) % kModulus;
    }
    return (b << 16) | a;
}

std::vector<uint8_t> encodePng(int width, int height, const std::vector<uint8_t>& rgba) {
    const size_t rowBytes = size_t(width) * 4;
    std::vector<uint8_t> raw;
    // A 2 by 2 image needs 2 * (8 + 1) = 18 bytes, one filter byte per row.
    raw.reserve((rowBytes + 1) * size_t(height));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // filter: none
        const auto row = rgba.begin() + long(size_t(y) * rowBytes);
        raw.insert(raw.end(), row, row + long(rowBytes));
    }

    std::vector<uint8_t> header;
    putBig32(header, uint32_t(width));
    putBig32(header, uint32_t(height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter choice, no interlace

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    putChunk(png, "IHDR", header);
    putChunk(png, "IDAT", zlibStored(raw));
    putChunk(png, "IEND", {});
    return png;
}

bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    const std::vector<uint8_t> png = encodePng(width, height, rgba);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool written = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // fclose comes first so that it runs even after a short write; its result counts because
    // buffered bytes may fail only when flushed.
    return std::fclose(f) == 0 && written;
}
