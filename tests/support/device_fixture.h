// The two devices of the game, set up on the headless platform: g_keyboard
// and g_display (800 x 600, 8 bits) exist for the whole test and are deleted
// afterwards. Whole-game fixtures build on this one.
#pragma once

#include <gtest/gtest.h>

#include "input/keyboard.h"
#include "platform/headless/headless.h"
#include "video/display.h"

class DeviceFixture : public ::testing::Test {
protected:
    void SetUp() override {
        headless::reset();
        g_keyboard = new Keyboard;
        g_keyboard->setUp();
        ASSERT_EQ(g_keyboard->lastResult, platform::kOk);
        g_display = new Display;
        g_display->setUp(800, 600, 1);
        ASSERT_EQ(g_display->ready, 1);
    }

    void TearDown() override {
        delete g_display;
        g_display = nullptr;
        delete g_keyboard;
        g_keyboard = nullptr;
    }
};
