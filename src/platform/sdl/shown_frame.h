// The main thread's record of the frame on the screen, so that only the rows
// that differ from it are converted and sent again.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/sdl/frame_convert.h"
#include "platform/sdl/frame_mailbox.h"

namespace sdl {

class ShownFrame {
public:
    // Compares frame's row versions with those of the one shown, takes it as
    // the one shown and returns the runs of rows that differ. All rows differ
    // when the palette or the handed-over rectangle changed, for a frame
    // without versions, and after forget().
    const std::vector<RowSpan>& take(const Frame& frame);
    // The screen lost its picture (resized, exposed, recreated): the next
    // take marks every row.
    void forget() { valid_ = false; }

private:
    bool valid_ = false;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t copyWidth_ = 0;
    int32_t copyHeight_ = 0;
    std::vector<uint32_t> rowVersions_;
    platform::Rgb palette_[256] = {};
    std::vector<RowSpan> changed_;
};

}  // namespace sdl
