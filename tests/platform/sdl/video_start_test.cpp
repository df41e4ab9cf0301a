/*
 * Starts SDL video under three settings of LC_ALL and checks that each setting survives, then puts
 * back the value the process began with.
 */
#include "platform/sdl/video_start.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "sdl_test_window.h"

namespace {

// The C locale is only lent to SDL's set-up: whatever LC_ALL said before,
// set or not, it says afterwards.
TEST(StartVideo, BringsVideoUpAndLeavesLcAllAsItWas) {
    // Must precede startVideo, since SDL picks its driver from the environment during
    // initialization.
    useTestDrivers();
    const char* original = getenv("LC_ALL");
    // Copied into a string because later setenv calls may invalidate the pointer from getenv.
    const std::optional<std::string> saved = original != nullptr ? std::optional<std::string>(original) : std::nullopt;
    // Unset and empty are separate cases: getenv gives null for one and "" for the other.
    for (const char* value : {static_cast<const char*>(nullptr), "de_DE.UTF-8", ""}) {
        SCOPED_TRACE(value != nullptr ? value : "(unset)");
        if (value != nullptr) {
            setenv("LC_ALL", value, 1);
        } else {
            unsetenv("LC_ALL");
        }
        const sdl::Subsystem video = sdl::startVideo();
        EXPECT_TRUE(video);
        EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
        const char* now = getenv("LC_ALL");
        if (value == nullptr) {
            EXPECT_EQ(now, nullptr);
        } else {
            ASSERT_NE(now, nullptr);
            EXPECT_STREQ(now, value);
        }
    }
    if (saved) {
        setenv("LC_ALL", saved->c_str(), 1);
    } else {
        unsetenv("LC_ALL");
    }
}

}  // namespace
