/*
 * Checks two decisions, each against a table: which presentation path follows from a set of
 * machine facts, and which renderer names count as software drawing. Both tables go through plain
 * functions, so no window or GPU is needed.
 */
#include "platform/sdl/present_path.h"

#include <gtest/gtest.h>

namespace {

using sdl::PresentFacts;
using sdl::PresentPath;

// The rows fix a precedence: a named renderer beats every other fact, even a framebuffer hint, and
// either that hint or software GL beats a GPU that is present. Device presence decides only when
// the devices are known.
TEST(PresentPath, HintsFirstThenWhatTheMachineHas) {
    struct Case {
        PresentFacts facts;
        PresentPath path;
    };
    // renderDriverHint, framebufferHint, softwareGlAsked, devicesKnown, devicePresent
    const Case cases[] = {
        {{false, false, false, true, false}, PresentPath::windowSurface},  // no GPU node
        {{false, false, false, true, true}, PresentPath::renderer},        // a GPU: try it
        {{false, false, false, false, false}, PresentPath::renderer},      // cannot tell: try it
        {{false, false, true, true, true}, PresentPath::windowSurface},    // GL told to run in software
        {{true, false, false, true, false}, PresentPath::renderer},        // a renderer named
        {{true, true, true, true, false}, PresentPath::renderer},
        {{false, true, false, true, true}, PresentPath::windowSurface},    // the surface asked for
    };
    for (const Case& c : cases) {
        // A failure prints the five flags as digits in field order, so the row with all but the
        // last set reads 11110.
        EXPECT_EQ(sdl::choosePresentPath(c.facts), c.path)
            << c.facts.renderDriverHint << c.facts.framebufferHint << c.facts.softwareGlAsked
            << c.facts.graphicsDevicesKnown << c.facts.graphicsDevicePresent;
    }
}

TEST(PresentPath, SoftwareRasterizersAreKnownByName) {
    struct Case {
        const char* renderer;
        const char* gl;
        bool software;
    };
    // The AMD string contains LLVM too, so that word alone must not mark a renderer as software.
    // Without a GL string, the renderer name decides.
    const Case cases[] = {
        {"opengl", "llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"opengl", "softpipe", true},
        {"opengles2", "Google SwiftShader", true},
        {"opengl", "Software Rasterizer", true},
        {"software", nullptr, true},
        {"opengl", "AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)", false},
        {"opengl", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"opengl", "NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
        {"direct3d11", nullptr, false},
        {"metal", nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sdl::isSoftwareRenderer(c.renderer, c.gl), c.software) << c.renderer << " " << (c.gl ? c.gl : "");
}

}  // namespace
