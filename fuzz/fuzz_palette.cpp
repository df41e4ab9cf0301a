// Any file can stand where "palette.bmp" or the title picture is expected;
// the palette loader reads its headers and colour table as they come.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "fuzz_support.h"
#include "video/palette.h"

namespace {

constexpr const char* kFile = "palette.bmp";
constexpr size_t kHeadersEnd = 54;

uint32_t le16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t le32(const uint8_t* p) { return le16(p) | le16(p + 2) << 16; }

// The standard title picture's header: 40 bytes, 256 colours.
bool standardHeader(const uint8_t* data) {
    const uint32_t bitCount = le16(data + 28), colorsUsed = le32(data + 46);
    return le32(data + 14) == 40 && bitCount <= 8 && (colorsUsed >= 256 || (colorsUsed == 0 && bitCount == 8));
}

// The standard file: every entry holds its four source bytes (the file's
// where it reaches, else the default's) with red and blue swapped.
void checkStandard(const uint8_t* data, size_t size, const Palette& palette, const Palette& fallback) {
    for (int i = 0; i < 256; ++i) {
        const PaletteEntry& want = fallback.entries[i];
        const uint8_t defaults[4] = {want.red, want.green, want.blue, want.flags};
        uint8_t source[4];
        for (size_t b = 0; b < 4; ++b) {
            const size_t at = kHeadersEnd + 4 * static_cast<size_t>(i) + b;
            source[b] = at < size ? data[at] : defaults[b];
        }
        const PaletteEntry& got = palette.entries[i];
        fuzz::check(got.red == source[2] && got.green == source[1] && got.blue == source[0] && got.flags == source[3],
                    "a standard file's entries are its bytes, swapped");
    }
}

// Any other file: a leading run of entries are colours read right after the
// header, all the others are the default entries.
void checkOther(const uint8_t* data, size_t size, const Palette& palette, const Palette& fallback) {
    const uint64_t infoSize = le32(data + 14);
    const uint64_t entryBytes = infoSize == 12 ? 3 : 4;
    bool defaultsBegun = false;
    for (int i = 0; i < 256; ++i) {
        const PaletteEntry& got = palette.entries[i];
        const PaletteEntry& fallbackEntry = fallback.entries[i];
        const bool isDefault = std::memcmp(&got, &fallbackEntry, sizeof got) == 0;
        const uint64_t at = 14 + infoSize + entryBytes * static_cast<uint64_t>(i);
        const bool fromFile = at + entryBytes <= size && got.red == data[at + 2] && got.green == data[at + 1] &&
                              got.blue == data[at] && got.flags == (entryBytes == 4 ? data[at + 3] : 0);
        fuzz::check(isDefault || fromFile, "entries are the file's colours or the defaults");
        if (!fromFile) defaultsBegun = true;
        fuzz::check(!defaultsBegun || isDefault, "only a leading run of entries comes from the file");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::enterScratchFolder("palette");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!fuzz::writeFile(kFile, data, size)) std::abort();
    const std::unique_ptr<Palette> palette(loadPalette(kFile));
    const std::unique_ptr<Palette> fallback(loadPalette(nullptr));
    fuzz::check(palette != nullptr && fallback != nullptr, "a palette always comes back");

    if (size < kHeadersEnd) {
        fuzz::check(std::memcmp(palette.get(), fallback.get(), sizeof(Palette)) == 0,
                    "a file shorter than its headers is not read");
    } else if (standardHeader(data)) {
        checkStandard(data, size, *palette, *fallback);
    } else {
        checkOther(data, size, *palette, *fallback);
    }
    return 0;
}
