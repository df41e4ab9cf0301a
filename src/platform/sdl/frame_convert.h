// Turning an 8-bit frame into screen pixels, and fitting it on the screen.
#pragma once

#include <cstdint>

#include "platform/sdl/frame_mailbox.h"

namespace sdl {

// Writes frame as opaque 0xAARRGGBB pixels, frame.width x frame.height of
// them, rows destinationPitch bytes apart. Pixels outside the frame's handed-over
// rectangle were never drawn and show black.
void convertFrame(const Frame& frame, uint32_t* destination, int32_t destinationPitch);

// Whether to scale by a whole factor: only when one fits and it keeps at least
// three quarters of the size the best fractional factor would give, so a
// picture never shrinks to a stamp in the middle of a big screen.
bool useIntegerScale(int32_t outputWidth, int32_t outputHeight, int32_t logicalWidth, int32_t logicalHeight);

}  // namespace sdl
