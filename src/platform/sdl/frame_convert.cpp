#include "platform/sdl/frame_convert.h"

#include <algorithm>
#include <cmath>

namespace sdl {

namespace {
constexpr uint32_t kOpaque = 0xFF000000u;
}

void convertFrame(const Frame& frame, uint32_t* destination, int32_t destinationPitch) {
    const int32_t width = frame.width;
    const int32_t height = frame.height;
    uint32_t colours[256];
    for (int i = 0; i < 256; ++i) {
        const platform::Rgb& entry = frame.palette[i];
        colours[i] = kOpaque | (uint32_t{entry.red} << 16) | (uint32_t{entry.green} << 8) | entry.blue;
    }
    const int32_t columns = std::clamp(frame.copyWidth, 0, width);
    const int32_t rows = std::clamp(frame.copyHeight, 0, height);
    for (int32_t y = 0; y < height; ++y) {
        uint32_t* out = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(destination) +
                                                    static_cast<ptrdiff_t>(y) * destinationPitch);
        int32_t x = 0;
        if (y < rows) {
            const uint8_t* in = frame.pixels.data() + static_cast<size_t>(y) * width;
            for (; x < columns; ++x) out[x] = colours[in[x]];
        }
        for (; x < width; ++x) out[x] = kOpaque;
    }
}

bool useIntegerScale(int32_t outputWidth, int32_t outputHeight, int32_t logicalWidth, int32_t logicalHeight) {
    if (logicalWidth <= 0 || logicalHeight <= 0 || outputWidth <= 0 || outputHeight <= 0) return false;
    const double fractional = std::min(static_cast<double>(outputWidth) / logicalWidth,
                                       static_cast<double>(outputHeight) / logicalHeight);
    const double whole = std::floor(fractional);
    return whole >= 1.0 && whole >= 0.75 * fractional;
}

}  // namespace sdl
