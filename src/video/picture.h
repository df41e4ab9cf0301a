// A picture loaded from a BMP file into 8-bit pixels in the display palette.
#pragma once

#include <cstdint>

#include "video/list_node.h"

struct Palette;

class Picture : public ListNode {
public:
    int32_t width = 0;
    int32_t height = 0;
    int32_t pitch = 0;
    uint8_t* pixels = nullptr;  // none when the file could not be loaded

    // Loads fileName, matching its colours to palette.
    Picture(const char* fileName, const Palette& palette);
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    // Resamples the picture (nearest pixel) to newWidth x newHeight, rows
    // newWidth bytes apart. false, and the picture unchanged, when it is
    // empty, the size is not positive or there is no memory.
    bool resize(int32_t newWidth, int32_t newHeight);
    // Every pixel v becomes table[v]: the same picture in another palette.
    void remap(const uint8_t table[256]);
};

struct Rect {
    int32_t left, top, right, bottom;  // right and bottom are outside
};

// Stretches source rectangle of picture onto dest rectangle of an 8-bit
// buffer (nearest pixel); clipped to both. Nothing happens without pixels.
void stretchPicture(const Picture& picture, const Rect& source, uint8_t* buffer, int32_t pitch,
                    int32_t bufferWidth, int32_t bufferHeight, const Rect& dest);
// Whether the stretched copy may use its 64-byte permute form where the CPU
// has it (the default); off, the 16-byte or plain loops run, so tests and
// benchmarks can check and time both.
void allowWidePictureRows(bool allowed);

extern Picture* g_titleCopy;
extern Picture* g_titlePicture;
