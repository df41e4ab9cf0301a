// The main thread's side of the display: the way to the screen, and showing
// the frames the frame thread handed over, only the rows that changed.
#include "platform/sdl/screen.h"

#include <vector>

#include "platform/sdl/display_state.h"
#include "platform/sdl/frame_convert.h"
#include "platform/sdl/window.h"

namespace sdl {

namespace {

constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER

// The GL_RENDERER string of the renderer just made, when it is an OpenGL one.
const char* glRendererName() {
    if (SDL_GL_GetCurrentContext() == nullptr) return nullptr;
    using GetString = const unsigned char* (*)(unsigned);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    return getString != nullptr ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
}

SDL_Renderer* createRenderer(SDL_Window* target, bool asked, bool* vsync) {
    // Vsync only decides when a finished frame reaches the screen; pacing has
    // its own clock. Some drivers cannot give it, so fall back without.
    SDL_Renderer* renderer = SDL_CreateRenderer(target, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer == nullptr) renderer = SDL_CreateRenderer(target, -1, SDL_RENDERER_ACCELERATED);
    if (renderer == nullptr && asked) renderer = SDL_CreateRenderer(target, -1, SDL_RENDERER_SOFTWARE);
    SDL_RendererInfo info;
    if (renderer == nullptr || SDL_GetRendererInfo(renderer, &info) != 0) {
        if (renderer != nullptr) SDL_DestroyRenderer(renderer);
        return nullptr;
    }
    // Unless asked for by name, a renderer that runs on the CPU loses to the
    // window surface.
    if (!asked && isSoftwareRenderer(info.name, glRendererName())) {
        SDL_DestroyRenderer(renderer);
        return nullptr;
    }
    *vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    return renderer;
}

bool createTexture(DisplayState& state) {
    state.texture.reset(SDL_CreateTexture(state.renderer.get(), SDL_PIXELFORMAT_ARGB8888,
                                          SDL_TEXTUREACCESS_STREAMING, state.width, state.height));
    if (!state.texture) return false;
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
    // Sharp pixels when enlarged; smaller than the frame, filtered, so that
    // no row or column of a trail is dropped.
    const bool smaller = outputWidth < state.width || outputHeight < state.height;
    if (state.texture)
        SDL_SetTextureScaleMode(state.texture.get(), smaller ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
}

bool openRenderer(DisplayState& state, bool asked) {
    state.renderer.reset(createRenderer(window(), asked, &state.vsync));
    if (!state.renderer) return false;
    if (SDL_RenderSetLogicalSize(state.renderer.get(), state.width, state.height) != 0 || !createTexture(state)) {
        state.texture.reset();
        state.renderer.reset();
        return false;
    }
    fitToOutput(state);
    return true;
}

// The window surface as it is now: SDL makes a new one after a resize. A
// new one is fitted afresh, and everything on it is drawn again.
bool refreshSurface(DisplayState& state) {
    // Left to itself SDL would open OpenGL in a hidden window to decide how
    // to back the surface; we have decided. A hint set by the user still
    // holds. Looked at once: SDL reads the environment on every look.
    static bool hinted = false;
    if (!hinted && SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION) == nullptr)
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    hinted = true;
    SDL_Surface* surface = SDL_GetWindowSurface(window());
    if (surface == nullptr) return false;
    if (surface == state.windowSurface && surface->w == state.outputWidth && surface->h == state.outputHeight)
        return true;
    state.windowSurface = surface;
    state.outputWidth = surface->w;
    state.outputHeight = surface->h;
    state.fit = fitFrame(surface->w, surface->h, state.width, state.height);
    const SDL_PixelFormat& format = *surface->format;
    const bool direct = format.BytesPerPixel == 4 && format.Rloss == 0 && format.Gloss == 0 && format.Bloss == 0;
    state.staging.reset();
    if (direct) {
        state.format = PixelFormat32{format.Rshift, format.Gshift, format.Bshift, format.Amask};
    } else {
        // Other depths: draw in 32 bits, and let SDL convert the changed rows.
        state.staging.reset(SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_ARGB8888));
        if (!state.staging) return false;
        state.format = PixelFormat32{};
    }
    state.shown.forget();
    state.barsPending = true;
    return true;
}

// The renderer path: converted rows go into the texture; the GPU scales.
void showOnRenderer(DisplayState& state, const Frame& frame, const std::vector<RowSpan>& changed) {
    ScreenColours colours;
    const PixelFormat32 argb;
    makeColours(frame.palette, argb, colours);
    for (const RowSpan& rows : changed) {
        const SDL_Rect area = {0, rows.begin, state.width, rows.end - rows.begin};
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(state.texture.get(), &area, &pixels, &pitch) != 0) {
            state.shown.forget();
            return;
        }
        // The locked pixels start at the run's first row.
        FrameFit fit;
        fit.y = -rows.begin;
        fit.width = state.width;
        fit.height = state.height;
        fit.wholeFactor = 1;
        drawFrameRows(frame, colours, argb, fit, rows, static_cast<uint32_t*>(pixels), pitch);
        SDL_UnlockTexture(state.texture.get());
    }
}

void drawRenderer(DisplayState& state) {
    SDL_Renderer* renderer = state.renderer.get();
    // The logical size centres the picture; clearing first leaves black bars.
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    if (state.texture) SDL_RenderCopy(renderer, state.texture.get(), nullptr, nullptr);
    SDL_RenderPresent(renderer);
}

// The window-surface path: rows are converted and scaled straight into the
// window's pixels in one pass, and only their rectangles are sent.
void showOnSurface(DisplayState& state, const Frame& frame, const std::vector<RowSpan>& changed) {
    SDL_Surface* target = state.staging ? state.staging.get() : state.windowSurface;
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) {
        state.shown.forget();
        return;
    }
    uint32_t* pixels = static_cast<uint32_t*>(target->pixels);
    ScreenColours colours;
    makeColours(frame.palette, state.format, colours);
    static std::vector<SDL_Rect> sent;
    sent.clear();
    const bool whole = state.barsPending;
    if (whole) {
        fillBars(pixels, target->pitch, state.outputWidth, state.outputHeight, state.fit, state.format);
        sent.push_back({0, 0, state.outputWidth, state.outputHeight});
        state.barsPending = false;
    }
    for (const RowSpan& rows : changed) {
        const RowSpan out = drawFrameRows(frame, colours, state.format, state.fit, rows, pixels, target->pitch);
        if (!whole && out.end > out.begin) sent.push_back({state.fit.x, out.begin, state.fit.width, out.end - out.begin});
    }
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    if (state.staging) {
        for (SDL_Rect area : sent) {
            SDL_Rect to = area;
            SDL_BlitSurface(state.staging.get(), &area, state.windowSurface, &to);
        }
    }
    if (!sent.empty()) SDL_UpdateWindowSurfaceRects(window(), sent.data(), static_cast<int>(sent.size()));
}

void show(DisplayState& state, const Frame& frame) {
    if (state.path == PresentPath::windowSurface && !refreshSurface(state)) return;
    const std::vector<RowSpan>& changed = state.shown.take(frame);
    if (state.path == PresentPath::renderer) {
        if (changed.empty()) return;
        showOnRenderer(state, frame, changed);
        drawRenderer(state);
        return;
    }
    if (changed.empty() && !state.barsPending) return;
    showOnSurface(state, frame, changed);
}

// Until the first frame arrives the screen shows black.
void showBlack(DisplayState& state) {
    Frame black;
    black.width = state.width;
    black.height = state.height;
    black.pixels.assign(static_cast<size_t>(state.width) * state.height, 0);
    show(state, black);
    state.shown.forget();
}

}  // namespace

bool screenCreate(DisplayState& state) {
    screenDestroy(state);
    if (window() == nullptr) return false;
    const PresentFacts facts = presentFacts();
    state.path = choosePresentPath(facts);
    if (state.path == PresentPath::renderer && !openRenderer(state, facts.renderDriverHint)) {
        // Asked for by name and not to be had: no way to the screen. Else
        // the machine has no GPU worth the name.
        if (facts.renderDriverHint) return false;
        state.path = PresentPath::windowSurface;
    }
    if (state.path == PresentPath::windowSurface && !refreshSurface(state)) {
        screenDestroy(state);
        return false;
    }
    state.screenReady = true;
    showBlack(state);
    return true;
}

void screenDestroy(DisplayState& state) {
    state.texture.reset();
    state.renderer.reset();
    state.staging.reset();
    state.windowSurface = nullptr;
    state.outputWidth = 0;
    state.outputHeight = 0;
    state.vsync = false;
    state.screenReady = false;
    state.shown.forget();
}

void screenShowNewest() {
    DisplayState& state = displayState();
    if (!state.screenReady || !state.presentable.load(std::memory_order_acquire)) return;
    const Frame* frame = state.mailbox->takeNewest();
    if (frame != nullptr) show(state, *frame);
}

void screenRedraw() {
    DisplayState& state = displayState();
    if (!state.screenReady) return;
    if (state.path == PresentPath::renderer) {
        fitToOutput(state);
        drawRenderer(state);
        return;
    }
    SDL_Surface* before = state.windowSurface;
    if (!refreshSurface(state)) return;
    const Frame* frame = state.mailbox ? state.mailbox->current() : nullptr;
    if (state.windowSurface != before || state.barsPending) {
        if (frame != nullptr) {
            show(state, *frame);
        } else {
            showBlack(state);
        }
        return;
    }
    SDL_UpdateWindowSurface(window());
}

void screenRecreate(bool deviceLost) {
    DisplayState& state = displayState();
    if (!state.screenReady || state.path != PresentPath::renderer) return;
    if (deviceLost) state.deviceLost.store(true, std::memory_order_release);
    if (!createTexture(state)) return;
    fitToOutput(state);
    state.shown.forget();
    const Frame* frame = state.mailbox ? state.mailbox->current() : nullptr;
    if (frame != nullptr) {
        show(state, *frame);
    } else {
        drawRenderer(state);
    }
}

}  // namespace sdl
