// The present-time overlay, shared by both platforms' presents: the line set
// with displaySetOverlay, stamped onto the frame copy that goes to the screen.
#pragma once

#include <cstdint>

namespace platform {

// A rectangle of the frame; right and bottom are outside it.
struct OverlayBox {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    bool empty() const { return left >= right || top >= bottom; }
};

// Draws the current overlay, if any, centred on a frame of width x height
// pixels (rows pitch bytes apart), touching nothing outside the rectangle
// (0, 0)-(clipWidth, clipHeight). Returns what it covered, so a present that
// copies only changed rows knows which rows the overlay took or gave back.
OverlayBox overlayStamp(uint8_t* pixels, int32_t pitch, int32_t width, int32_t height, int32_t clipWidth,
                        int32_t clipHeight);

// Changes whenever the overlay's text or style is set, so a present can
// tell an unchanged frame without drawing the overlay first.
uint32_t overlayVersion();

}  // namespace platform
