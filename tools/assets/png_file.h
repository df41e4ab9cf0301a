// A PNG writer for the generated icons: 8-bit RGBA, no filtering, the image
// data in stored (uncompressed) deflate blocks, so no compression library is
// needed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The CRC-32 that PNG chunks carry (polynomial 0xEDB88320, reflected).
uint32_t crc32Of(const uint8_t* bytes, size_t size, uint32_t crc = 0);
// The Adler-32 checksum that closes a zlib stream.
uint32_t adler32Of(const uint8_t* bytes, size_t size);

// The whole file: rgba holds width x height pixels of four bytes, rows top
// to bottom.
std::vector<uint8_t> encodePng(int width, int height, const std::vector<uint8_t>& rgba);
bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);
