// The screen resources shared by the display's frame-thread side
// (display.cpp) and its main-thread side (screen.cpp).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/sdl/frame_mailbox.h"
#include "platform/sdl/sdl_handles.h"

namespace sdl {

struct DisplayState {
    int32_t width = 0;
    int32_t height = 0;
    bool deviceReady = false;  // createDevice succeeded
    bool modeSet = false;      // setDisplayMode succeeded
    RendererHandle renderer;   // main thread only
    TextureHandle texture;     // main thread only
    bool vsync = false;
    std::vector<uint8_t> backBuffer;
    // Created by createBuffer before the frame thread starts, freed by
    // displayRelease after it has ended.
    std::unique_ptr<FrameMailbox> mailbox;
    std::atomic<bool> presentable{false};
    // Set by the main thread when the render device was reset; cleared by
    // displayRestore on the frame thread.
    std::atomic<bool> deviceLost{false};
};

DisplayState& displayState();

// Main thread. Creates the renderer (with vsync where the driver offers it)
// and the streaming texture for the mode; false if either cannot be made.
bool screenCreate(DisplayState& state);
// Main thread. Frees the texture and the renderer.
void screenDestroy(DisplayState& state);

}  // namespace sdl
