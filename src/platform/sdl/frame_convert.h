// Turning an 8-bit frame into screen pixels, and fitting it on the screen.
#pragma once

#include <cstdint>

#include "platform/sdl/frame_mailbox.h"
#include "platform/sdl/pixel_rows.h"

namespace sdl {

// Writes frame as opaque 0xAARRGGBB pixels, frame.width x frame.height of
// them, rows destinationPitch bytes apart. Pixels outside the frame's handed-over
// rectangle were never drawn and show black.
void convertFrame(const Frame& frame, uint32_t* destination, int32_t destinationPitch);

// Whether to scale by a whole factor: only when one fits and it keeps at least
// three quarters of the size the best fractional factor would give, so a
// picture never shrinks to a stamp in the middle of a big screen.
bool useIntegerScale(int32_t outputWidth, int32_t outputHeight, int32_t logicalWidth, int32_t logicalHeight);

// Where the frame stands on the output: centred, its aspect kept, black bars
// around it. wholeFactor is the scale when it is whole, else 0.
struct FrameFit {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t wholeFactor = 0;
};
// The same placement the accelerated renderer makes with a logical size, so
// both ways to the screen show the same picture.
FrameFit fitFrame(int32_t outputWidth, int32_t outputHeight, int32_t frameWidth, int32_t frameHeight);

// A 32-bit screen pixel with 8-bit channels at these bit positions.
struct PixelFormat32 {
    uint8_t redShift = 16;
    uint8_t greenShift = 8;
    uint8_t blueShift = 0;
    uint32_t opaque = 0xFF000000u;  // the alpha bits, all set; 0 without alpha
};
void makeColours(const platform::Rgb palette[256], const PixelFormat32& format, ScreenColours& colours);

// A run of rows [begin, end).
struct RowSpan {
    int32_t begin = 0;
    int32_t end = 0;
};

// Draws the frame's rows [rows.begin, rows.end), converted and scaled as
// fit says, onto an output of 32-bit pixels at output, rows outputPitch bytes
// apart, at least fit.x + fit.width wide and fit.y + fit.height high. Every
// frame pixel is read once where the scale is whole; below 1x each output
// pixel is the average of the frame pixels it covers, so thin lines stay
// whole. Returns the output rows it wrote.
RowSpan drawFrameRows(const Frame& frame, const ScreenColours& colours, const PixelFormat32& format,
                      const FrameFit& fit, RowSpan rows, uint32_t* output, int32_t outputPitch);

// Paints everything of the outputWidth x outputHeight output outside the fit
// opaque black.
void fillBars(uint32_t* output, int32_t outputPitch, int32_t outputWidth, int32_t outputHeight, const FrameFit& fit,
              const PixelFormat32& format);

}  // namespace sdl
