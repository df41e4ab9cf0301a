#include "platform/sdl/frame_mailbox.h"

#include <algorithm>
#include <cstring>

#include "platform/overlay.h"

namespace sdl {

namespace {

bool rowIsAll(const uint8_t* row, size_t length, uint8_t value) {
    uint8_t differ = 0;
    for (size_t i = 0; i < length; ++i) differ |= static_cast<uint8_t>(row[i] ^ value);
    return differ == 0;
}

int16_t fillOf(const uint8_t* row, size_t length) {
    return length > 0 && rowIsAll(row, length, row[0]) ? row[0] : int16_t{-1};
}

}  // namespace

FrameMailbox::FrameMailbox(int32_t width, int32_t height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)) {
    for (Frame& slot : slots_) {
        slot.width = width_;
        slot.height = height_;
        slot.pixels.assign(static_cast<size_t>(width_) * height_, 0);
        slot.rowVersions.assign(static_cast<size_t>(height_), 0);
    }
    rowVersions_.assign(static_cast<size_t>(height_), 0);
    publishedFill_.assign(static_cast<size_t>(height_), -1);
}

bool FrameMailbox::publish(const uint8_t* pixels, int32_t pitch, int32_t copyWidth, int32_t copyHeight,
                           const platform::Rgb palette[256], platform::DrawnRows drawn) {
    Frame& slot = slots_[back_];
    const int32_t columns = std::clamp(copyWidth, 0, width_);
    int32_t rows = std::clamp(copyHeight, 0, height_);
    if (pixels == nullptr || pitch < columns || columns == 0) rows = 0;
    const int32_t shownColumns = rows > 0 ? columns : 0;  // an empty rectangle is empty both ways
    const platform::Rgb* colours = palette != nullptr ? palette : hasPublished_ ? slots_[published_].palette : nullptr;
    const bool wholeNew = !hasPublished_ || !sameShapeAsPublished(shownColumns, rows, colours);
    slot.copyWidth = shownColumns;
    slot.copyHeight = rows;
    if (colours != nullptr && colours != slot.palette) std::memcpy(slot.palette, colours, sizeof slot.palette);
    // While the overlay stays as it was, the back buffer's rows are compared
    // with the frame handed over last (under the overlay, with what lay
    // there), and an unchanged screen costs one compare and no copy. A new
    // overlay, palette or rectangle makes a whole copy with the overlay
    // stamped on it, never on the back buffer.
    const uint32_t overlay = platform::overlayVersion();
    const int32_t top = std::clamp(drawn.top, 0, rows);
    const int32_t bottom = std::clamp(drawn.bottom, top, rows);
    const bool changed = !wholeNew && overlay == publishedOverlayVersion_
                             ? copyChangedRows(slot, pixels, pitch, top, bottom)
                             : copyStampedFrame(slot, pixels, pitch, wholeNew);
    if (!changed) return false;
    const uint8_t previous = middle_.exchange(static_cast<uint8_t>(back_ | kFresh), std::memory_order_acq_rel);
    published_ = back_;
    hasPublished_ = true;
    publishedOverlayVersion_ = overlay;
    back_ = previous & kIndexMask;
    return true;
}

uint8_t* FrameMailbox::lend(platform::PaintedRect painted, int32_t* pitch) {
    if (!hasPublished_ || publishedOverlay_ || platform::overlayVersion() != publishedOverlayVersion_) return nullptr;
    Frame& slot = slots_[back_];
    const Frame& last = slots_[published_];
    const int32_t columns = last.copyWidth;
    const int32_t left = std::clamp(painted.left, 0, columns);
    const int32_t right = std::clamp(painted.right, left, columns);
    for (int32_t y = 0; y < last.copyHeight; ++y) {
        uint32_t& version = slot.rowVersions[size_t(y)];
        if (version != rowVersions_[size_t(y)]) {
            const size_t at = static_cast<size_t>(y) * width_;
            uint8_t* to = slot.pixels.data() + at;
            const uint8_t* from = last.pixels.data() + at;
            if (y < painted.top || y >= painted.bottom || left == right) {
                std::memcpy(to, from, size_t(columns));
            } else {
                std::memcpy(to, from, size_t(left));
                std::memcpy(to + right, from + right, size_t(columns - right));
            }
        }
        // Whatever is drawn now, the row no longer holds that version for
        // sure; the publish of the lent frame gives it its own.
        version = rowVersions_[size_t(y)] - 1;
    }
    if (pitch != nullptr) *pitch = width_;
    return slot.pixels.data();
}

bool FrameMailbox::sameShapeAsPublished(int32_t columns, int32_t rows, const platform::Rgb palette[256]) const {
    const Frame& last = slots_[published_];
    return last.copyWidth == columns && last.copyHeight == rows && palette != nullptr &&
           std::memcmp(last.palette, palette, sizeof last.palette) == 0;
}

bool FrameMailbox::sameUnderOverlay(const uint8_t* pixels, int32_t pitch, int32_t top, int32_t bottom) const {
    const Frame& last = slots_[published_];
    const size_t rowBytes = static_cast<size_t>(last.copyWidth);
    for (int32_t y = top; y < bottom; ++y) {
        const bool under = y >= publishedBox_.top && y < publishedBox_.bottom;
        const uint8_t* shown = under ? underBox_.data() + static_cast<size_t>(y - publishedBox_.top) * width_
                                     : last.pixels.data() + static_cast<size_t>(y) * width_;
        if (std::memcmp(pixels + static_cast<ptrdiff_t>(y) * pitch, shown, rowBytes) != 0) return false;
    }
    return true;
}

bool FrameMailbox::copyChangedRows(Frame& slot, const uint8_t* pixels, int32_t pitch, int32_t top, int32_t bottom) {
    // The overlay is still up as it was: nothing to show unless the picture
    // under or around it changed, and then it is drawn on a new copy.
    if (publishedOverlay_)
        return sameUnderOverlay(pixels, pitch, top, bottom) ? false : copyStampedFrame(slot, pixels, pitch, false);
    const Frame& last = slots_[published_];
    const size_t rowBytes = static_cast<size_t>(slot.copyWidth);
    auto sameRow = [&](int32_t y, const uint8_t* from) {
        const int16_t fill = publishedFill_[size_t(y)];
        return fill >= 0 ? rowIsAll(from, rowBytes, static_cast<uint8_t>(fill))
                         : std::memcmp(from, last.pixels.data() + static_cast<size_t>(y) * width_, rowBytes) == 0;
    };
    // A screen that changes nearly everywhere (the title's ripples) is not
    // compared row by row every frame: every eighth frame finds out how much
    // changed, and in between every row from the first changed one on counts
    // as changed (up to the last drawn one). That only has the main thread
    // convert a row again that did not change; a frame without any change is
    // still dropped.
    bool changed = false;
    if (mostlyChanging_ && framesSinceRowCompare_ < kRowCompareEvery - 1) {
        int32_t first = top;
        while (first < bottom && sameRow(first, pixels + static_cast<ptrdiff_t>(first) * pitch)) ++first;
        if (first == bottom) return false;
        for (int32_t y = first; y < bottom; ++y) {
            ++rowVersions_[size_t(y)];
            publishedFill_[size_t(y)] = -1;
        }
        ++framesSinceRowCompare_;
        changed = true;
    } else {
        int32_t changedRows = 0;
        for (int32_t y = top; y < bottom; ++y) {
            const uint8_t* from = pixels + static_cast<ptrdiff_t>(y) * pitch;
            if (sameRow(y, from)) continue;
            // Any changed row means this frame is handed over.
            ++rowVersions_[size_t(y)];
            publishedFill_[size_t(y)] = fillOf(from, rowBytes);
            ++changedRows;
        }
        if (changedRows == 0) return false;
        mostlyChanging_ = 4 * changedRows >= 3 * slot.copyHeight;
        framesSinceRowCompare_ = 0;
        changed = true;
    }
    if (!changed) return false;
    // A lent slot holds the frame already; the others get the rows they lack.
    const bool lent = pixels == slot.pixels.data();
    for (int32_t y = 0; y < slot.copyHeight; ++y) {
        if (slot.rowVersions[size_t(y)] == rowVersions_[size_t(y)]) continue;
        if (!lent)
            std::memcpy(slot.pixels.data() + static_cast<size_t>(y) * width_,
                        pixels + static_cast<ptrdiff_t>(y) * pitch, rowBytes);
        slot.rowVersions[size_t(y)] = rowVersions_[size_t(y)];
    }
    publishedOverlay_ = false;
    return true;
}

bool FrameMailbox::copyStampedFrame(Frame& slot, const uint8_t* pixels, int32_t pitch, bool wholeNew) {
    const size_t rowBytes = static_cast<size_t>(slot.copyWidth);
    // The overlay goes on the slot, so a frame drawn in it is kept aside
    // first: the rows under the overlay are taken from it below.
    if (pixels == slot.pixels.data()) {
        lentCopy_.assign(slot.pixels.begin(), slot.pixels.end());
        pixels = lentCopy_.data();
        pitch = width_;
    }
    for (int32_t y = 0; y < slot.copyHeight; ++y) {
        std::memcpy(slot.pixels.data() + static_cast<size_t>(y) * width_, pixels + static_cast<ptrdiff_t>(y) * pitch,
                    rowBytes);
    }
    const platform::OverlayBox box =
        platform::overlayStamp(slot.pixels.data(), width_, width_, height_, slot.copyWidth, slot.copyHeight);
    const bool stamped = !box.empty();
    // Every row is new after a change of shape or palette; else the rows
    // that differ from the last frame, the overlay's among them.
    bool changed = wholeNew;
    const Frame& last = slots_[published_];
    for (int32_t y = 0; y < height_; ++y) {
        const size_t at = static_cast<size_t>(y) * width_;
        if (wholeNew || (y < slot.copyHeight && std::memcmp(slot.pixels.data() + at, last.pixels.data() + at, rowBytes) != 0)) {
            ++rowVersions_[size_t(y)];
            changed = true;
        }
    }
    // Unchanged rows hold what the last frame shows, so the versions fit
    // this copy whether or not it is handed over.
    slot.rowVersions = rowVersions_;
    if (!changed) return false;
    publishedOverlay_ = stamped;
    publishedBox_ = stamped ? box : platform::OverlayBox{};
    const int32_t under = std::max(0, std::min(publishedBox_.bottom, slot.copyHeight) - publishedBox_.top);
    publishedBox_.bottom = publishedBox_.top + under;
    underBox_.resize(static_cast<size_t>(under) * width_);
    for (int32_t y = 0; y < under; ++y) {
        std::memcpy(underBox_.data() + static_cast<size_t>(y) * width_,
                    pixels + static_cast<ptrdiff_t>(publishedBox_.top + y) * pitch, rowBytes);
    }
    for (int32_t y = 0; y < height_; ++y)
        publishedFill_[size_t(y)] =
            y < slot.copyHeight ? fillOf(slot.pixels.data() + static_cast<size_t>(y) * width_, rowBytes) : int16_t{-1};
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
