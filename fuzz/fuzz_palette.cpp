// Any file can stand where "palette.bmp" or the title picture is expected;
// the palette loader reads its headers and colour table as they come.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "fuzz_support.h"
#include "video/palette.h"

namespace {

constexpr const char* kFile = "palette.bmp";
constexpr size_t kTableOffset = 54;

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

    // Whatever the headers say, every entry holds its four source bytes (the
    // file's where it reaches, else the default's), at most with the first
    // and third swapped; and the swapped entries come first.
    const bool headersRead = size >= kTableOffset;
    int lastSwappedOnly = -1;
    int firstAsReadOnly = 256;
    for (int i = 0; i < 256; ++i) {
        const PaletteEntry& want = fallback->entries[i];
        const uint8_t defaults[4] = {want.red, want.green, want.blue, want.flags};
        uint8_t source[4];
        for (size_t b = 0; b < 4; ++b) {
            const size_t at = kTableOffset + 4 * static_cast<size_t>(i) + b;
            source[b] = headersRead && at < size ? data[at] : defaults[b];
        }
        const PaletteEntry& got = palette->entries[i];
        const bool asRead = got.red == source[0] && got.blue == source[2];
        const bool swapped = got.red == source[2] && got.blue == source[0];
        fuzz::check((asRead || swapped) && got.green == source[1] && got.flags == source[3], "entries are their source bytes");
        if (swapped && !asRead) lastSwappedOnly = i;
        if (asRead && !swapped && firstAsReadOnly == 256) firstAsReadOnly = i;
    }
    fuzz::check(lastSwappedOnly < firstAsReadOnly, "only a leading run of entries is swapped");
    if (!headersRead) fuzz::check(lastSwappedOnly < 0, "a file shorter than its headers is not read");
    return 0;
}
