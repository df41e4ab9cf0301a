// libFuzzer entry for the BMP decoder: whatever the bytes, the decoder must
// neither crash nor read or write out of bounds, and a picture it returns
// must be whole. Built with -DBRASK_FUZZ=ON and clang; run for example
//   build/tools/brask_fuzz_bmp -max_len=8192 corpus/
#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static platform::Rgb palette[256];
    static const bool filled = [] {
        for (int i = 0; i < 256; ++i) palette[i] = {uint8_t(i), uint8_t(i * 7), uint8_t(i * 13)};
        return true;
    }();
    (void)filled;
    platform::Image8 image = platform::imageDecodeBmp(data, size, palette);
    if (image.pixels != nullptr) {
        if (image.width <= 0 || image.height <= 0 || image.pitch != image.width) __builtin_trap();
        volatile uint32_t sum = 0;
        for (int64_t i = 0; i < int64_t(image.width) * image.height; ++i) sum = sum + image.pixels[i];
    }
    platform::imageFree(image);
    return 0;
}
