// A Display over plain memory, for tests of drawing code that needs no device.
#pragma once

#include <cstdint>
#include <vector>

#include "video/display.h"

struct BufferDisplay {
    std::vector<uint8_t> memory;
    Display display;

    // tail: extra bytes after the last row, to catch writes past the buffer.
    explicit BufferDisplay(int32_t pitch = 800, int32_t width = 800, int32_t height = 600, size_t tail = 0)
        : memory(static_cast<size_t>(pitch) * static_cast<size_t>(height) + tail, 0) {
        display.backBuffer = memory.data();
        display.pitch = pitch;
        display.width = width;
        display.height = height;
        display.bytesPerPixel = 1;
    }
    ~BufferDisplay() { display.backBuffer = nullptr; }

    uint8_t& at(int32_t x, int32_t y) { return memory[static_cast<size_t>(y) * display.pitch + x]; }
    size_t countNonZero() const {
        size_t n = 0;
        for (uint8_t v : memory) n += v != 0;
        return n;
    }
};
