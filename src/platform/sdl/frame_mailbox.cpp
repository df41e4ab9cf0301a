#include "platform/sdl/frame_mailbox.h"

#include <algorithm>
#include <cstring>

#include "platform/overlay.h"

namespace sdl {

FrameMailbox::FrameMailbox(int32_t width, int32_t height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)) {
    for (Frame& slot : slots_) {
        slot.width = width_;
        slot.height = height_;
        slot.pixels.assign(static_cast<size_t>(width_) * height_, 0);
    }
}

namespace {

bool sameFrame(const Frame& a, const Frame& b) {
    return a.copyWidth == b.copyWidth && a.copyHeight == b.copyHeight &&
           std::memcmp(a.palette, b.palette, sizeof a.palette) == 0 && a.pixels == b.pixels;
}

}  // namespace

bool FrameMailbox::publish(const uint8_t* pixels, int32_t pitch, int32_t copyWidth, int32_t copyHeight,
                           const platform::Rgb palette[256]) {
    Frame& slot = slots_[back_];
    const int32_t columns = std::clamp(copyWidth, 0, width_);
    int32_t rows = std::clamp(copyHeight, 0, height_);
    if (pixels == nullptr || pitch < columns || columns == 0) rows = 0;
    // Without an overlay the frame handed over last is the back buffer as it
    // was: an unchanged screen costs one compare, no copy.
    const uint32_t overlay = platform::overlayVersion();
    if (hasPublished_ && !publishedOverlay_ && overlay == publishedOverlayVersion_ &&
        sameAsPublished(pixels, pitch, rows > 0 ? columns : 0, rows, palette))
        return false;
    for (int32_t y = 0; y < rows; ++y) {
        std::memcpy(slot.pixels.data() + static_cast<size_t>(y) * width_,
                    pixels + static_cast<ptrdiff_t>(y) * pitch, static_cast<size_t>(columns));
    }
    slot.copyWidth = rows > 0 ? columns : 0;  // an empty rectangle is empty both ways
    slot.copyHeight = rows;
    // The overlay is stamped on this copy, never on the back buffer.
    const bool stamped =
        !platform::overlayStamp(slot.pixels.data(), width_, width_, height_, slot.copyWidth, slot.copyHeight).empty();
    if (palette != nullptr) std::memcpy(slot.palette, palette, sizeof slot.palette);
    // Most frames of a round change a few rows, many change none: an
    // unchanged one costs the main thread nothing.
    if (hasPublished_ && sameFrame(slot, slots_[published_])) return false;
    const uint8_t previous = middle_.exchange(static_cast<uint8_t>(back_ | kFresh), std::memory_order_acq_rel);
    published_ = back_;
    hasPublished_ = true;
    publishedOverlay_ = stamped;
    publishedOverlayVersion_ = overlay;
    back_ = previous & kIndexMask;
    return true;
}

bool FrameMailbox::sameAsPublished(const uint8_t* pixels, int32_t pitch, int32_t columns, int32_t rows,
                                   const platform::Rgb palette[256]) const {
    const Frame& last = slots_[published_];
    if (last.copyWidth != columns || last.copyHeight != rows) return false;
    if (palette != nullptr && std::memcmp(last.palette, palette, sizeof last.palette) != 0) return false;
    for (int32_t y = 0; y < rows; ++y) {
        if (std::memcmp(last.pixels.data() + static_cast<size_t>(y) * width_, pixels + static_cast<ptrdiff_t>(y) * pitch,
                        static_cast<size_t>(columns)) != 0)
            return false;
    }
    return true;
}

const Frame* FrameMailbox::takeNewest() {
    if ((middle_.load(std::memory_order_acquire) & kFresh) == 0) return nullptr;
    const uint8_t previous = middle_.exchange(front_, std::memory_order_acq_rel);
    front_ = previous & kIndexMask;
    hasCurrent_ = true;
    return &slots_[front_];
}

}  // namespace sdl
