#include "platform/sdl/shown_frame.h"

#include <cstring>

namespace sdl {

const std::vector<RowSpan>& ShownFrame::take(const Frame& frame) {
    changed_.clear();
    const size_t rowBytes = static_cast<size_t>(frame.width);
    const bool sameShape = valid_ && width_ == frame.width && height_ == frame.height &&
                           copyWidth_ == frame.copyWidth && copyHeight_ == frame.copyHeight &&
                           std::memcmp(palette_, frame.palette, sizeof palette_) == 0;
    if (!sameShape) {
        width_ = frame.width;
        height_ = frame.height;
        copyWidth_ = frame.copyWidth;
        copyHeight_ = frame.copyHeight;
        std::memcpy(palette_, frame.palette, sizeof palette_);
        pixels_ = frame.pixels;
        valid_ = true;
        if (height_ > 0) changed_.push_back({0, height_});
        return changed_;
    }
    for (int32_t y = 0; y < height_; ++y) {
        uint8_t* shown = pixels_.data() + y * rowBytes;
        const uint8_t* next = frame.pixels.data() + y * rowBytes;
        if (std::memcmp(shown, next, rowBytes) == 0) continue;
        std::memcpy(shown, next, rowBytes);
        if (!changed_.empty() && changed_.back().end == y)
            changed_.back().end = y + 1;
        else
            changed_.push_back({y, y + 1});
    }
    return changed_;
}

}  // namespace sdl
