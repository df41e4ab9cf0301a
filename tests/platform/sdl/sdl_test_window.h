// A game window on SDL's offscreen video driver and silent audio, so the
// SDL platform runs on machines without a screen or sound card.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <SDL.h>

#include "platform/platform.h"
#include "platform/sdl/window.h"

inline void useTestDrivers() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The software renderer draws into memory the test can read back.
    setenv("SDL_RENDER_DRIVER", "software", 1);
    // No GL context behind the window surface either: the GL libraries the
    // offscreen driver would load for it leak on unload and fail the leak
    // check of the sanitizer build.
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
}

class SdlWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        useTestDrivers();
        ASSERT_TRUE(platform::windowCreate(platform::WindowOptions{true}));
    }
    void TearDown() override { platform::windowDestroy(); }

    // Calls windowNextEvent until it reports something, at most calls times.
    static platform::WindowEvent nextReported(int calls = 20) {
        for (int i = 0; i < calls; ++i) {
            const platform::WindowEvent event = platform::windowNextEvent();
            if (event != platform::WindowEvent::none) return event;
        }
        return platform::WindowEvent::none;
    }

    static void pushWindowEvent(Uint8 which) {
        SDL_Event event = {};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = SDL_GetWindowID(sdl::window());
        event.window.event = which;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }

    static void pushKey(SDL_Scancode scancode, bool down, bool repeat = false) {
        SDL_Event event = {};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = SDL_GetWindowID(sdl::window());
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = repeat ? 1 : 0;
        event.key.keysym.scancode = scancode;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }

    static void pushType(Uint32 type) {
        SDL_Event event = {};
        event.type = type;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
};
