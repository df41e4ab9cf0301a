/*
 * Decides whether frames go through SDL's renderer or straight into the window surface.
 * presentFacts collects hints, environment variables and, on Linux, a device check;
 * choosePresentPath turns them into a choice without asking the system anything itself.
 * isSoftwareRenderer is a separate test on names, for use once a renderer exists.
 */
#include "platform/sdl/present_path.h"

#include <SDL.h>

#if defined(__linux__)
#include <unistd.h>
#endif

namespace sdl {

namespace {

// Any non-empty value counts as set, whatever it says.
bool hintSet(const char* name) {
    const char* value = SDL_GetHint(name);
    return value != nullptr && value[0] != '\0';
}

// The list ends at a null pointer. Matching ignores case and finds a word anywhere in the text, as
// driver strings often carry further details.
bool containsAnyOf(const char* text, const char* const* words) {
    for (const char* const* word = words; *word != nullptr; ++word)
        if (SDL_strcasestr(text, *word) != nullptr) return true;
    return false;
}

bool softwareGlAsked() {
    const char* always = SDL_getenv("LIBGL_ALWAYS_SOFTWARE");
    // A value of "0" counts as not asked, and the Gallium driver is then still looked at.
    if (always != nullptr && always[0] != '\0' && SDL_strcmp(always, "0") != 0) return true;
    static const char* const kSoftwareDrivers[] = {"llvmpipe", "softpipe", "swrast", "swr", nullptr};
    const char* gallium = SDL_getenv("GALLIUM_DRIVER");
    return gallium != nullptr && containsAnyOf(gallium, kSoftwareDrivers);
}

}  // namespace

PresentFacts presentFacts() {
    PresentFacts facts;
    facts.renderDriverHint = hintSet(SDL_HINT_RENDER_DRIVER);
    facts.framebufferHint = hintSet(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    facts.softwareGlAsked = softwareGlAsked();
#if defined(__linux__)
    // Every GPU driver gives a DRM node; without one, OpenGL can only be
    // Mesa rasterising on the CPU.
    facts.graphicsDevicesKnown = true;
    facts.graphicsDevicePresent = access("/dev/dri", F_OK) == 0;
#endif
    return facts;
}

PresentPath choosePresentPath(const PresentFacts& facts) {
    // SDL's own hints decide first: a named renderer is used as it is, and
    // the window-surface hint means the window surface.
    if (facts.renderDriverHint) return PresentPath::renderer;
    if (facts.framebufferHint) return PresentPath::windowSurface;
    if (facts.softwareGlAsked) return PresentPath::windowSurface;
    // Elsewhere than on Linux both device facts stay false, so the first test keeps an unknown
    // device from being taken for a missing one.
    if (facts.graphicsDevicesKnown && !facts.graphicsDevicePresent) return PresentPath::windowSurface;
    return PresentPath::renderer;
}

bool isSoftwareRenderer(const char* rendererName, const char* glRenderer) {
    if (rendererName != nullptr && SDL_strcasecmp(rendererName, "software") == 0) return true;
    // Without a GL string there is nothing more to judge by, so the renderer counts as
    // accelerated.
    if (glRenderer == nullptr) return false;
    static const char* const kRasterizers[] = {"llvmpipe",         "softpipe",  "swrast",
                                               "swiftshader",      "lavapipe",  "software rasterizer",
                                               "basic render driver", "gdi generic", "apple software renderer",
                                               nullptr};
    return containsAnyOf(glRenderer, kRasterizers);
}

}  // namespace sdl
