// Hands finished frames from the frame thread to the main thread without
// either ever waiting for the other: three slots, one being written, one
// being shown, and the newest finished one in between, swapped atomically.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/overlay.h"
#include "platform/platform.h"

namespace sdl {

struct Frame {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;  // width x height, rows width bytes apart
    int32_t copyWidth = 0;        // only this rectangle from (0, 0) was handed over
    int32_t copyHeight = 0;
    platform::Rgb palette[256] = {};
    // Per row, a number that changes whenever what the row shows does, so
    // the main thread finds the rows to send again without comparing pixels.
    // Empty for a frame that did not come through the mailbox.
    std::vector<uint32_t> rowVersions;
};

class FrameMailbox {
public:
    FrameMailbox(int32_t width, int32_t height);

    int32_t width() const { return width_; }
    int32_t height() const { return height_; }

    // Frame thread. Copies the rectangle (0, 0)-(copyWidth, copyHeight), clipped
    // to the mailbox, and the palette, and makes it the newest frame. A frame
    // equal to the one handed over last is dropped: false, nothing to show.
    // Rows the slot already holds are not copied again. Rows outside drawn
    // are taken to hold what they held at the last publish and are not
    // looked at, unless the palette, the rectangle or the overlay changed.
    bool publish(const uint8_t* pixels, int32_t pitch, int32_t copyWidth, int32_t copyHeight,
                 const platform::Rgb palette[256], platform::DrawnRows drawn = platform::kAllRows);

    // Frame thread. The slot the next frame goes into, to be drawn there
    // and handed to publish as its pixels (platform::displayLendFrame): the
    // pixels outside painted hold what the frame handed over last shows.
    // nullptr before the first frame and while the overlay is up or about to
    // change, as the overlay goes on a copy, never on what the game drew.
    uint8_t* lend(platform::PaintedRect painted, int32_t* pitch);

    // Main thread. The frame published last if it was not taken yet, else
    // nullptr. Stays valid until the next takeNewest.
    const Frame* takeNewest();
    // Main thread. The frame taken last (nullptr before the first).
    const Frame* current() const { return hasCurrent_ ? &slots_[front_] : nullptr; }

private:
    bool sameShapeAsPublished(int32_t columns, int32_t rows, const platform::Rgb palette[256]) const;
    bool copyChangedRows(Frame& slot, const uint8_t* pixels, int32_t pitch, int32_t top, int32_t bottom);
    bool copyStampedFrame(Frame& slot, const uint8_t* pixels, int32_t pitch, bool wholeNew);
    bool sameUnderOverlay(const uint8_t* pixels, int32_t pitch, int32_t top, int32_t bottom) const;

    static constexpr uint8_t kFresh = 0x4;  // the middle slot holds an untaken frame
    static constexpr uint8_t kIndexMask = 0x3;

    int32_t width_;
    int32_t height_;
    Frame slots_[3];
    uint8_t back_ = 0;                // frame thread only
    // The slot handed over last (frame thread only). It is the middle or the
    // front one, which only get read meanwhile, never written.
    uint8_t published_ = 0;
    bool hasPublished_ = false;
    bool publishedOverlay_ = false;      // the slot handed over last has the overlay on it
    // Where, and the back buffer's rows under it at the time, so a paused
    // screen is compared without drawing the overlay again (frame thread only).
    platform::OverlayBox publishedBox_;
    std::vector<uint8_t> underBox_;
    // A lent frame as drawn, while a new overlay or palette has its slot
    // copied over and stamped (frame thread only).
    std::vector<uint8_t> lentCopy_;
    uint32_t publishedOverlayVersion_ = 0;
    // Per row, the version of what the frame handed over last shows there
    // (frame thread only). A slot's rows whose versions match hold that
    // content already.
    std::vector<uint32_t> rowVersions_;
    // Per row of the frame handed over last, the one value all its shown
    // pixels have, or -1 (frame thread only): a still screen is mostly rows
    // of one colour, which are checked without reading the old frame.
    std::vector<int16_t> publishedFill_;
    // Most rows changed at the last row-by-row compare, and how many frames
    // have been handed over since it (frame thread only).
    static constexpr int32_t kRowCompareEvery = 8;
    bool mostlyChanging_ = false;
    int32_t framesSinceRowCompare_ = 0;
    std::atomic<uint8_t> middle_{1};  // index | kFresh
    uint8_t front_ = 2;               // main thread only
    bool hasCurrent_ = false;
};

}  // namespace sdl
