// SDL's own virtual pads, plugged in and out by a test. SDL delivers their
// events like a real pad's, through the game window's event loop.
#pragma once

#include <stdlib.h>

#include <array>
#include <vector>

#include "sdl_test_window.h"

class VirtualPadTest : public SdlWindowTest {
protected:
    void SetUp() override {
        // The offscreen window never has the keyboard focus, which would hold
        // back pad events.
        setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
        SdlWindowTest::SetUp();
    }
    void TearDown() override {
        for (SDL_Joystick* joystick : handles_) {
            if (joystick != nullptr) SDL_JoystickClose(joystick);
        }
        while (SDL_NumJoysticks() > 0) {
            if (!SDL_JoystickIsVirtual(0) || SDL_JoystickDetachVirtual(0) != 0) break;
        }
        SdlWindowTest::TearDown();
    }

    // SDL turns the virtual pads' changes into events when it reads the
    // pads, as each pad read does and as a real pad's driver reports each
    // change; the window's loop then takes the plugged and unplugged pads.
    static void pump() {
        SDL_JoystickUpdate();
        SDL_PumpEvents();
        nextReported(1);
    }

    // Plugs in a virtual pad with a known layout; returns its device index.
    int plugIn() {
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 1);
        EXPECT_GE(index, 0) << SDL_GetError();
        pump();
        return index;
    }

    SDL_Joystick* handleOf(int index) {
        SDL_Joystick* joystick = SDL_JoystickOpen(index);
        EXPECT_NE(joystick, nullptr) << SDL_GetError();
        handles_.push_back(joystick);
        return joystick;
    }

    void unplug(SDL_Joystick* joystick) {
        const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id) {
                ASSERT_EQ(SDL_JoystickDetachVirtual(i), 0) << SDL_GetError();
                break;
            }
        }
        for (SDL_Joystick*& handle : handles_) {
            if (handle == joystick) {
                SDL_JoystickClose(handle);
                handle = nullptr;
            }
        }
        pump();
    }

    static void press(SDL_Joystick* joystick, int button, bool down) {
        ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick, button, down ? SDL_PRESSED : SDL_RELEASED), 0);
        pump();
    }

    static std::array<uint8_t, platform::kPadCodeCount> read() {
        std::array<uint8_t, platform::kPadCodeCount> state{};
        platform::padRead(state.data());
        return state;
    }

    static bool down(const std::array<uint8_t, platform::kPadCodeCount>& state, int code) {
        return (state[static_cast<size_t>(code - platform::kPadCodeBase)] & 0x80) != 0;
    }

    static int countDown(const std::array<uint8_t, platform::kPadCodeCount>& state) {
        int n = 0;
        for (uint8_t b : state) n += (b & 0x80) != 0;
        return n;
    }

    std::vector<SDL_Joystick*> handles_;
};

inline constexpr int padCode(int pad, int input) { return platform::kPadCodeBase + (pad - 1) * platform::kPadInputs + input; }
