// Pictures decoded from BMP files into the display palette, and the
// nearest-pixel stretched copy that puts the title picture on the screen.
#include "video/picture.h"

#include <cstring>
#include <new>

#include "platform/platform.h"
#include "video/palette.h"

Picture* g_titleCopy = nullptr;
Picture* g_titlePicture = nullptr;

Picture::Picture(const char* fileName, const Palette& palette) {
    platform::Rgb colours[256];
    for (int i = 0; i < 256; ++i)
        colours[i] = {palette.entries[i].red, palette.entries[i].green, palette.entries[i].blue};
    platform::Image8 image = platform::imageLoadBmp(fileName, colours);
    if (image.pixels == nullptr) return;
    width = image.width;
    height = image.height;
    pitch = image.pitch;
    pixels = image.pixels;
}

Picture::~Picture() {
    platform::Image8 image;
    image.width = width;
    image.height = height;
    image.pitch = pitch;
    image.pixels = pixels;
    platform::imageFree(image);
    pixels = nullptr;
}

bool Picture::resize(int32_t newWidth, int32_t newHeight) {
    if (pixels == nullptr || newWidth <= 0 || newHeight <= 0) return false;
    // The decoder's allocator, so that imageFree releases either.
    const int64_t count = int64_t(newWidth) * newHeight;
    uint8_t* out = new (std::nothrow) uint8_t[size_t(count)];
    if (out == nullptr) return false;
    for (int64_t y = 0; y < newHeight; ++y) {
        const int64_t sy = (2 * y + 1) * height / (2 * int64_t(newHeight));
        const uint8_t* row = pixels + sy * pitch;
        for (int64_t x = 0; x < newWidth; ++x) out[y * newWidth + x] = row[(2 * x + 1) * width / (2 * int64_t(newWidth))];
    }
    platform::Image8 old;
    old.pixels = pixels;
    platform::imageFree(old);
    width = newWidth;
    height = newHeight;
    pitch = newWidth;
    pixels = out;
    return true;
}

void stretchPicture(const Picture& picture, const Rect& source, uint8_t* buffer, int32_t pitch,
                    int32_t bufferWidth, int32_t bufferHeight, const Rect& dest) {
    if (picture.pixels == nullptr || buffer == nullptr) return;
    const int64_t srcW = int64_t(source.right) - source.left, srcH = int64_t(source.bottom) - source.top;
    const int64_t dstW = int64_t(dest.right) - dest.left, dstH = int64_t(dest.bottom) - dest.top;
    if (srcW <= 0 || srcH <= 0 || dstW <= 0 || dstH <= 0) return;

    // Destination columns and rows inside the buffer whose sample (the
    // source pixel under the centre of the destination pixel) lies inside
    // the picture; the mapping itself is that of the unclipped rectangles.
    auto sampleOf = [](int64_t d, int64_t dStart, int64_t dLen, int64_t sStart, int64_t sLen) {
        return sStart + ((2 * (d - dStart) + 1) * sLen) / (2 * dLen);
    };
    int64_t x0 = dest.left < 0 ? 0 : dest.left, x1 = dest.right > bufferWidth ? bufferWidth : dest.right;
    int64_t y0 = dest.top < 0 ? 0 : dest.top, y1 = dest.bottom > bufferHeight ? bufferHeight : dest.bottom;
    while (x0 < x1 && sampleOf(x0, dest.left, dstW, source.left, srcW) < 0) ++x0;
    while (x0 < x1 && sampleOf(x1 - 1, dest.left, dstW, source.left, srcW) >= picture.width) --x1;
    while (y0 < y1 && sampleOf(y0, dest.top, dstH, source.top, srcH) < 0) ++y0;
    while (y0 < y1 && sampleOf(y1 - 1, dest.top, dstH, source.top, srcH) >= picture.height) --y1;
    if (x0 >= x1 || y0 >= y1) return;

    // Column samples advance by a fixed quotient and remainder: no division
    // per pixel in the frame's hottest copy.
    const int64_t den = 2 * dstW, step = 2 * srcW;
    const int64_t stepQ = step / den, stepR = step % den;
    const int64_t num0 = (2 * (x0 - dest.left) + 1) * srcW;
    const int64_t q0 = source.left + num0 / den, r0 = num0 % den;
    const uint8_t* previousSource = nullptr;
    const uint8_t* previousOut = nullptr;
    for (int64_t y = y0; y < y1; ++y) {
        const uint8_t* row = picture.pixels + sampleOf(y, dest.top, dstH, source.top, srcH) * picture.pitch;
        uint8_t* out = buffer + y * pitch;
        // Enlarged, most screen rows repeat the one above: copy it whole.
        if (row == previousSource) {
            std::memcpy(out + x0, previousOut + x0, size_t(x1 - x0));
            continue;
        }
        int64_t q = q0, r = r0;
        for (int64_t x = x0; x < x1; ++x) {
            out[x] = row[q];
            q += stepQ;
            r += stepR;
            if (r >= den) {
                r -= den;
                ++q;
            }
        }
        previousSource = row;
        previousOut = out;
    }
}
