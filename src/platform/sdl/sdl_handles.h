// Owning wrappers for the SDL objects this platform creates: each handle is
// freed exactly once, by the function SDL pairs with its constructor.
#pragma once

#include <SDL.h>

#include <memory>

#include "platform/sdl/audio_quiet.h"

namespace sdl {

struct WindowDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
struct RendererDeleter {
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
};
struct TextureDeleter {
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
struct GameControllerDeleter {
    void operator()(SDL_GameController* controller) const { SDL_GameControllerClose(controller); }
};
struct JoystickDeleter {
    void operator()(SDL_Joystick* joystick) const { SDL_JoystickClose(joystick); }
};

using WindowHandle = std::unique_ptr<SDL_Window, WindowDeleter>;
using RendererHandle = std::unique_ptr<SDL_Renderer, RendererDeleter>;
using TextureHandle = std::unique_ptr<SDL_Texture, TextureDeleter>;
using SurfaceHandle = std::unique_ptr<SDL_Surface, SurfaceDeleter>;
using GameControllerHandle = std::unique_ptr<SDL_GameController, GameControllerDeleter>;
using JoystickHandle = std::unique_ptr<SDL_Joystick, JoystickDeleter>;

// An opened audio device; 0 means none.
class AudioDevice {
public:
    AudioDevice() = default;
    explicit AudioDevice(SDL_AudioDeviceID id) : id_(id) {}
    ~AudioDevice() { reset(); }
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    SDL_AudioDeviceID get() const { return id_; }
    explicit operator bool() const { return id_ != 0; }
    // Closes the device held, then holds id.
    void reset(SDL_AudioDeviceID id = 0) {
        if (id_ != 0) SDL_CloseAudioDevice(id_);
        id_ = id;
    }

private:
    SDL_AudioDeviceID id_ = 0;
};

// Holds one SDL subsystem initialised for as long as it lives.
class Subsystem {
public:
    Subsystem() = default;
    explicit Subsystem(Uint32 flags) : flags_(init(flags)) {}
    ~Subsystem() { reset(); }
    Subsystem(const Subsystem&) = delete;
    Subsystem& operator=(const Subsystem&) = delete;
    Subsystem(Subsystem&& other) noexcept : flags_(other.flags_) { other.flags_ = 0; }
    Subsystem& operator=(Subsystem&& other) noexcept {
        if (this != &other) {
            reset();
            flags_ = other.flags_;
            other.flags_ = 0;
        }
        return *this;
    }

    explicit operator bool() const { return flags_ != 0; }
    void reset() {
        if (flags_ != 0) SDL_QuitSubSystem(flags_);
        flags_ = 0;
    }

private:
    static Uint32 init(Uint32 flags) {
        // Every audio start, the closing sound's and any other: quiet first.
        if ((flags & SDL_INIT_AUDIO) != 0) quietAudioLibraries();
        return SDL_InitSubSystem(flags) == 0 ? flags : 0;
    }

    Uint32 flags_ = 0;
};

}  // namespace sdl
