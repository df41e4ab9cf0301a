// Saves the captured frame as an uncompressed 24-bit BMP, so a person can
// look at what a test or tool drew.
#include <cstdio>
#include <memory>

#include "platform/headless/headless.h"

namespace {

// Shifting puts the low byte first whatever the byte order of the machine, as BMP wants; bits of
// value above the low 16 are dropped.
void putLe16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void putLe32(std::vector<uint8_t>& out, uint32_t value) {
    putLe16(out, value & 0xFFFF);
    putLe16(out, value >> 16);
}

// Closes the file when a short write returns early.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

namespace headless {

bool saveLastFrameBmp(const std::string& fileName) {
    const int32_t width = frameWidth();
    const int32_t height = frameHeight();
    if (width <= 0 || height <= 0) return false;
    // Size, pixels and palette are fetched under separate locks, so no other thread may set a mode
    // or present until both copies are made.
    const std::vector<uint8_t> frame = lastFrame();
    const std::vector<platform::Rgb> palette = lastPalette();

    // BMP rows are padded to a multiple of 4 bytes: width 5 gives 15 + 3 = 18, rounded down to 16,
    // so one zero byte follows the pixels.
    const uint32_t rowBytes = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
    const uint32_t imageBytes = rowBytes * static_cast<uint32_t>(height);
    std::vector<uint8_t> out;
    out.reserve(54 + imageBytes);
    out.push_back('B');
    out.push_back('M');
    // 54 is the 14-byte file header plus the 40-byte info header, and so also the offset of the
    // pixels.
    putLe32(out, 54 + imageBytes);
    putLe32(out, 0);
    putLe32(out, 54);
    putLe32(out, 40);
    putLe32(out, static_cast<uint32_t>(width));
    // A positive height declares the rows bottom-up, which the loop below must match.
    putLe32(out, static_cast<uint32_t>(height));
    putLe16(out, 1);
    putLe16(out, 24);
    putLe32(out, 0);
    putLe32(out, imageBytes);
    putLe32(out, 2835);
    putLe32(out, 2835);
    putLe32(out, 0);
    putLe32(out, 0);
    // BMP rows run from the bottom up, each pixel blue, green, red.
    for (int32_t y = height - 1; y >= 0; --y) {
        const size_t rowStart = out.size();
        for (int32_t x = 0; x < width; ++x) {
            const platform::Rgb& c = palette[frame[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]];
            out.push_back(c.blue);
            out.push_back(c.green);
            out.push_back(c.red);
        }
        while (out.size() - rowStart < rowBytes) out.push_back(0);
    }

    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(fileName.c_str(), "wb"));
    if (!file) return false;
    if (std::fwrite(out.data(), 1, out.size(), file.get()) != out.size()) return false;
    // The handle is released first so the deleter does not close it a second time. Closing flushes
    // what is still buffered, so a write that fails this late is reported too.
    return std::fclose(file.release()) == 0;
}

}  // namespace headless
