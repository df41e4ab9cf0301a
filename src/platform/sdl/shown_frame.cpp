/*
 * Compares a frame with the last one taken by row versions, palette and sizes, not by pixels, and
 * merges neighbouring changed rows into runs.
 */
#include "platform/sdl/shown_frame.h"

#include <cstring>

namespace sdl {

// The result refers to changed_, which the next take overwrites.
const std::vector<RowSpan>& ShownFrame::take(const Frame& frame) {
    changed_.clear();
    const bool versioned = frame.rowVersions.size() == static_cast<size_t>(frame.height);
    // When this holds, both version vectors have height_ entries, so the loop below can index them
    // by row.
    const bool sameShape = valid_ && versioned && width_ == frame.width && height_ == frame.height &&
                           copyWidth_ == frame.copyWidth && copyHeight_ == frame.copyHeight &&
                           std::memcmp(palette_, frame.palette, sizeof palette_) == 0;
    if (!sameShape) {
        width_ = frame.width;
        height_ = frame.height;
        copyWidth_ = frame.copyWidth;
        copyHeight_ = frame.copyHeight;
        std::memcpy(palette_, frame.palette, sizeof palette_);
        rowVersions_ = frame.rowVersions;
        // A frame without versions cannot be compared with the next one.
        valid_ = versioned;
        if (height_ > 0) changed_.push_back({0, height_});
        return changed_;
    }
    for (int32_t y = 0; y < height_; ++y) {
        if (rowVersions_[size_t(y)] == frame.rowVersions[size_t(y)]) continue;
        rowVersions_[size_t(y)] = frame.rowVersions[size_t(y)];
        // Changed rows 3, 4 and 7 give {3, 5} and {7, 8}.
        if (!changed_.empty() && changed_.back().end == y)
            changed_.back().end = y + 1;
        else
            changed_.push_back({y, y + 1});
    }
    return changed_;
}

}  // namespace sdl
