// The main thread's side of the display: renderer, texture, and showing the
// frames the frame thread handed over.
#include "platform/sdl/screen.h"

#include "platform/sdl/display_state.h"
#include "platform/sdl/frame_convert.h"
#include "platform/sdl/window.h"

namespace sdl {

namespace {

SDL_Renderer* createRenderer(SDL_Window* target, bool* vsync) {
    // Vsync only decides when a finished frame reaches the screen; pacing has
    // its own clock. Some drivers cannot give it, so fall back without.
    SDL_Renderer* renderer = SDL_CreateRenderer(target, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer == nullptr) renderer = SDL_CreateRenderer(target, -1, SDL_RENDERER_ACCELERATED);
    if (renderer == nullptr) renderer = SDL_CreateRenderer(target, -1, SDL_RENDERER_SOFTWARE);
    SDL_RendererInfo info;
    *vsync = renderer != nullptr && SDL_GetRendererInfo(renderer, &info) == 0 &&
             (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    return renderer;
}

bool createTexture(DisplayState& state) {
    state.texture.reset(SDL_CreateTexture(state.renderer.get(), SDL_PIXELFORMAT_ARGB8888,
                                          SDL_TEXTUREACCESS_STREAMING, state.width, state.height));
    if (!state.texture) return false;
    // Sharp pixels at any scale; the picture replaces, never blends.
    SDL_SetTextureScaleMode(state.texture.get(), SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(state.texture.get(), SDL_BLENDMODE_NONE);
    return true;
}

void fitToOutput(DisplayState& state) {
    int outputWidth = 0;
    int outputHeight = 0;
    if (SDL_GetRendererOutputSize(state.renderer.get(), &outputWidth, &outputHeight) != 0) return;
    SDL_RenderSetIntegerScale(state.renderer.get(),
                              useIntegerScale(outputWidth, outputHeight, state.width, state.height) ? SDL_TRUE
                                                                                                     : SDL_FALSE);
}

void upload(DisplayState& state, const Frame& frame) {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(state.texture.get(), nullptr, &pixels, &pitch) != 0) return;
    convertFrame(frame, static_cast<uint32_t*>(pixels), pitch);
    SDL_UnlockTexture(state.texture.get());
}

// The logical size centres the picture; clearing first leaves black bars.
void draw(DisplayState& state) {
    SDL_Renderer* renderer = state.renderer.get();
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    if (state.texture) SDL_RenderCopy(renderer, state.texture.get(), nullptr, nullptr);
    SDL_RenderPresent(renderer);
}

}  // namespace

bool screenCreate(DisplayState& state) {
    screenDestroy(state);
    SDL_Window* target = window();
    if (target == nullptr) return false;
    state.renderer.reset(createRenderer(target, &state.vsync));
    if (!state.renderer) return false;
    if (SDL_RenderSetLogicalSize(state.renderer.get(), state.width, state.height) != 0 || !createTexture(state)) {
        screenDestroy(state);
        return false;
    }
    fitToOutput(state);
    // Until the first frame arrives the texture holds whatever the driver
    // left in it; show black instead.
    Frame black;
    black.width = state.width;
    black.height = state.height;
    upload(state, black);
    draw(state);
    return true;
}

void screenDestroy(DisplayState& state) {
    state.texture.reset();
    state.renderer.reset();
    state.vsync = false;
}

void screenShowNewest() {
    DisplayState& state = displayState();
    if (!state.renderer || !state.texture || !state.presentable.load(std::memory_order_acquire)) return;
    const Frame* frame = state.mailbox->takeNewest();
    if (frame == nullptr) return;
    upload(state, *frame);
    draw(state);
}

void screenRedraw() {
    DisplayState& state = displayState();
    if (!state.renderer) return;
    fitToOutput(state);
    draw(state);
}

void screenRecreate(bool deviceLost) {
    DisplayState& state = displayState();
    if (!state.renderer) return;
    if (deviceLost) state.deviceLost.store(true, std::memory_order_release);
    if (!createTexture(state)) return;
    const Frame* frame = state.mailbox ? state.mailbox->current() : nullptr;
    if (frame != nullptr) upload(state, *frame);
    fitToOutput(state);
    draw(state);
}

}  // namespace sdl
