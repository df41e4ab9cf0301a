// Which way frames reach the screen. Mesa's software rasterizers and the
// like copy and scale each frame on the CPU through a whole OpenGL stack,
// costing many times what writing the pixels into the window does; only a
// real GPU earns the accelerated renderer.
#pragma once

namespace sdl {

enum class PresentPath {
    windowSurface,  // the game writes converted, scaled pixels into the window
    renderer,       // SDL's accelerated renderer (GPU), with vsync
};

// What is known before any OpenGL library is loaded.
struct PresentFacts {
    bool renderDriverHint = false;          // SDL_RENDER_DRIVER names a renderer
    bool framebufferHint = false;           // SDL_FRAMEBUFFER_ACCELERATION is set
    bool softwareGlAsked = false;           // the GL library was told to rasterise in software
    bool graphicsDevicesKnown = false;      // this system lists its GPUs as device nodes
    bool graphicsDevicePresent = false;     // and one of them is there
};

PresentFacts presentFacts();

// The path to try first. renderer means: try it, and still fall back when
// the renderer turns out to run in software (isSoftwareRenderer).
PresentPath choosePresentPath(const PresentFacts& facts);

// rendererName is SDL's renderer name, glRenderer the GL_RENDERER string
// (nullptr without GL). True for SDL's own software renderer and for the
// known software rasterizers behind OpenGL.
bool isSoftwareRenderer(const char* rendererName, const char* glRenderer);

}  // namespace sdl
