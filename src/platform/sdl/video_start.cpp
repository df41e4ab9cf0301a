/*
 * Overrides LC_ALL only while SDL's video subsystem starts, then restores or unsets it.
 */
#include "platform/sdl/video_start.h"

#include <cstdlib>
#include <optional>
#include <string>

namespace sdl {

Subsystem startVideo() {
    const char* before = std::getenv("LC_ALL");
    // Copied, because setenv may invalidate the pointer getenv returned.
    const std::optional<std::string> saved = before != nullptr ? std::optional<std::string>(before) : std::nullopt;
    setenv("LC_ALL", "C", 1);
    Subsystem video(SDL_INIT_VIDEO);
    if (saved) {
        setenv("LC_ALL", saved->c_str(), 1);
    } else {
        unsetenv("LC_ALL");
    }
    return video;
}

}  // namespace sdl
