// SDL's disk audio driver plays at the real pace and writes what it plays
// to a file, so a test can hear the game without a sound card.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "support/temp_dir.h"

class DiskAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        output = (dir.path() / "played.raw").string();
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    }

    TempDir dir;
    std::string output;  // what the device played
};
