// The display's set-up steps, back buffer and frame hand-over.
#include "platform/platform.h"
#include "platform/sdl/display_state.h"
#include "platform/sdl/window.h"

namespace sdl {

// The one state both threads share, built on the first call; the language makes that first call
// safe even when two threads race to it.
DisplayState& displayState() {
    static DisplayState state;
    return state;
}

}  // namespace sdl

namespace platform {

namespace {

// Largest width or height accepted. At one byte a pixel, 8192 x 8192 is 67,108,864 bytes, so
// offsets into the back buffer fit an int32_t.
constexpr int32_t kLargestSide = 8192;

// Checks everything before storing anything, so a refused mode leaves the earlier size and modeSet
// as they were.
int32_t setDisplayMode(sdl::DisplayState& state, int32_t width, int32_t height, int32_t bitsPerPixel) {
    if (!state.deviceReady) return kFailed;
    // The game draws palette indices; no other depth exists here.
    if (bitsPerPixel != 8) return kUnsupportedMode;
    if (width <= 0 || height <= 0 || width > kLargestSide || height > kLargestSide) return kUnsupportedMode;
    state.width = width;
    state.height = height;
    state.modeSet = true;
    return kOk;
}

}  // namespace

// Each step tests what an earlier one left in the state, so a step run too soon gives kFailed
// instead of working on missing resources.
int32_t displaySetUpStep(DisplayStep step, int32_t width, int32_t height, int32_t bitsPerPixel) {
    sdl::DisplayState& state = sdl::displayState();
    switch (step) {
    case DisplayStep::createDevice:
        // The video subsystem comes up with the window.
        state.deviceReady = sdl::windowExists();
        return state.deviceReady ? kOk : kFailed;
    case DisplayStep::accessInterface:
    case DisplayStep::setCooperativeLevel:
        return state.deviceReady && sdl::window() != nullptr ? kOk : kFailed;
    case DisplayStep::setDisplayMode:
        return setDisplayMode(state, width, height, bitsPerPixel);
    case DisplayStep::createPrimary:
        if (!state.modeSet) return kFailed;
        return sdl::screenCreate(state) ? kOk : kFailed;
    case DisplayStep::createBuffer:
        if (!state.screenReady) return kFailed;
        // One palette index a pixel, rows without padding: 640 x 480 takes 307,200 bytes, all
        // index 0. The cast widens the product to size_t.
        state.backBuffer.assign(static_cast<size_t>(state.width) * state.height, 0);
        state.mailbox = std::make_unique<sdl::FrameMailbox>(state.width, state.height);
        state.deviceLost.store(false);
        // Stored last, with release: a frame thread that loads true with acquire also sees the
        // finished mailbox and sizes.
        state.presentable.store(true, std::memory_order_release);
        return kOk;
    }
    return kFailed;
}

uint8_t* displayBackBuffer(int32_t* pitch) {
    sdl::DisplayState& state = sdl::displayState();
    if (state.backBuffer.empty()) {
        if (pitch != nullptr) *pitch = 0;
        return nullptr;
    }
    if (pitch != nullptr) *pitch = state.width;
    return state.backBuffer.data();
}

uint8_t* displayLendFrame(PaintedRect painted, int32_t* pitch) {
    sdl::DisplayState& state = sdl::displayState();
    // Tested before mailbox is touched, since that pointer is null until createBuffer and again
    // after displayRelease.
    if (!state.presentable.load(std::memory_order_acquire) || state.deviceLost.load(std::memory_order_acquire))
        return nullptr;
    return state.mailbox->lend(painted, pitch);
}

int32_t displayPresent(const uint8_t* pixels, int32_t pitch, int32_t copyWidth, int32_t copyHeight,
                       const Rgb palette[256], DrawnRows drawn) {
    sdl::DisplayState& state = sdl::displayState();
    if (!state.presentable.load(std::memory_order_acquire) || pixels == nullptr || palette == nullptr) return kFailed;
    // Nothing is published while the device is lost; the caller runs displayRestore and presents
    // again.
    if (state.deviceLost.load(std::memory_order_acquire)) return kSurfaceLost;
    // The main thread is woken only when publish returns true; false is still kOk.
    if (state.mailbox->publish(pixels, pitch, copyWidth, copyHeight, palette, drawn)) sdl::wakeForFrame();
    return kOk;
}

void displayRestore() {
    // The main thread has already made new textures when it saw the reset;
    // the next present fills them again from the unchanged back buffer.
    sdl::displayState().deviceLost.store(false, std::memory_order_release);
}

void displayRelease() {
    sdl::DisplayState& state = sdl::displayState();
    // Cleared first, so later presents and lends turn back before reaching the mailbox freed next.
    state.presentable.store(false, std::memory_order_release);
    state.mailbox.reset();
    sdl::screenDestroy(state);
    state.backBuffer.clear();
    // clear alone keeps the capacity; this asks for the memory back.
    state.backBuffer.shrink_to_fit();
    state.deviceReady = false;
    state.modeSet = false;
    state.deviceLost.store(false);
    state.width = 0;
    state.height = 0;
}

}  // namespace platform
