// The screen resources shared by the display's frame-thread side
// (display.cpp) and its main-thread side (screen.cpp).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/sdl/frame_convert.h"
#include "platform/sdl/frame_mailbox.h"
#include "platform/sdl/present_path.h"
#include "platform/sdl/sdl_handles.h"
#include "platform/sdl/shown_frame.h"

namespace sdl {

struct DisplayState {
    int32_t width = 0;
    int32_t height = 0;
    bool deviceReady = false;  // createDevice succeeded
    bool modeSet = false;      // setDisplayMode succeeded
    // Main thread only, from here to `shown`.
    PresentPath path = PresentPath::windowSurface;
    bool screenReady = false;
    RendererHandle renderer;   // the renderer path
    TextureHandle texture;
    bool vsync = false;
    SDL_Surface* windowSurface = nullptr;  // the window-surface path; owned by the window
    SurfaceHandle staging;     // for window surfaces that are not 32 bits a pixel
    FrameFit fit;              // where the frame stands in the window surface
    PixelFormat32 format;      // of the pixels the game writes there
    bool barsPending = false;  // a new window surface: everything is drawn
    int32_t outputWidth = 0;
    int32_t outputHeight = 0;
    ShownFrame shown;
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

// Main thread. Sets up the way to the screen this machine does best (see
// present_path.h) and shows black; false if neither way can be made.
bool screenCreate(DisplayState& state);
// Main thread. Frees the texture and the renderer or lets the window surface go.
void screenDestroy(DisplayState& state);

}  // namespace sdl
