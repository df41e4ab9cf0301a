// A replaced title picture is any file at all. The decoder gets the bytes
// directly; then the file goes the way of start-up: two pictures loaded from
// it, the ripples fitted to them, a ripple frame rendered and the picture
// stretched over the back buffer.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "effects/ripples.h"
#include "fuzz_support.h"
#include "platform/platform.h"
#include "video/palette.h"
#include "video/picture.h"

namespace {

constexpr const char* kFile = "quelm4ra.bmp";
constexpr int32_t kWidth = 800;
constexpr int32_t kHeight = 600;
constexpr int32_t kPitch = 832;

std::unique_ptr<Palette> g_palette;
platform::Rgb g_colours[256];
std::vector<uint8_t> g_screen;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::enterScratchFolder("bmp");
    g_palette.reset(loadPalette(nullptr));
    for (int i = 0; i < 256; ++i)
        g_colours[i] = {g_palette->entries[i].red, g_palette->entries[i].green, g_palette->entries[i].blue};
    g_screen.assign(static_cast<size_t>(kPitch) * kHeight, 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::Image8 image = platform::imageDecodeBmp(data, size, g_colours);
    if (image.pixels == nullptr) {
        fuzz::check(image.width == 0 && image.height == 0 && image.pitch == 0, "an empty picture has no size");
    } else {
        fuzz::check(image.width > 0 && image.height > 0 && image.pitch == image.width, "a picture has a size");
        // Every pixel is read, so a buffer shorter than its size shows.
        unsigned sum = 0;
        const size_t count = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
        for (size_t i = 0; i < count; ++i) sum += image.pixels[i];
        volatile unsigned keep = sum;
        (void)keep;
    }
    platform::imageFree(image);
    fuzz::check(image.pixels == nullptr, "a freed picture holds no pixels");

    if (!fuzz::writeFile(kFile, data, size)) std::abort();
    Picture copy(kFile, *g_palette);
    Picture title(kFile, *g_palette);

    // Stretched as it came from the file, whatever its size: the copy clips
    // to the picture, never reaches the outermost rows and columns of the
    // screen, nor the bytes past its width.
    std::fill(g_screen.begin(), g_screen.end(), 0);
    stretchPicture(title, {1, 1, 319, 239}, g_screen.data(), kPitch, kWidth, kHeight, {1, 1, 799, 599});
    for (int32_t y = 0; y < kHeight; ++y) {
        const uint8_t* row = g_screen.data() + static_cast<size_t>(y) * kPitch;
        fuzz::check((row[0] | row[kWidth - 1]) == 0, "outermost columns uncovered");
        fuzz::check(fuzz::allZero(row + kWidth, kPitch - kWidth), "padding untouched");
        if (y == 0 || y == kHeight - 1) fuzz::check(fuzz::allZero(row, kWidth), "outermost rows uncovered");
    }

    // Start-up's road: the ripples fit both pictures to 320 x 240, and the
    // render bends one by the water's slope, reading the other at displaced
    // positions. (Stepping the water never touches the pictures.)
    auto ripples = std::make_unique<Ripples>(title, copy);
    ripples->drop(160, 120, 12, 400);
    ripples->drop(0, 239, 12, 400);
    ripples->render();
    if (ripples->target != nullptr) fuzz::check(title.width == 320 && title.height == 240 && title.pitch == 320, "fitted");
    return 0;
}
