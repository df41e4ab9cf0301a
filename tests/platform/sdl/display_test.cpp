#include <SDL.h>

#include <thread>
#include <vector>

#include "platform/sdl/display_state.h"
#include "sdl_test_window.h"

namespace {

using platform::DisplayStep;

constexpr int kWidth = 800;
constexpr int kHeight = 600;

class SdlDisplayTest : public SdlWindowTest {
protected:
    void SetUp() override {
        SdlWindowTest::SetUp();
        if (HasFatalFailure()) return;
        for (DisplayStep step : {DisplayStep::createDevice, DisplayStep::accessInterface,
                                 DisplayStep::setCooperativeLevel, DisplayStep::setDisplayMode,
                                 DisplayStep::createPrimary, DisplayStep::createBuffer}) {
            ASSERT_EQ(platform::displaySetUpStep(step, kWidth, kHeight, 8), platform::kOk);
        }
        int32_t pitch = 0;
        buffer = platform::displayBackBuffer(&pitch);
        ASSERT_NE(buffer, nullptr);
        ASSERT_EQ(pitch, kWidth);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) buffer[y * kWidth + x] = static_cast<uint8_t>((x / 4 + y) % 256);
        for (int i = 0; i < 256; ++i)
            palette[i] = platform::Rgb{static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i / 2)};
    }
    void TearDown() override {
        platform::displayRelease();
        SdlWindowTest::TearDown();
    }

    // The game presents from its own thread; so does the test.
    int32_t presentFromFrameThread(int32_t copyWidth = kWidth - 1, int32_t copyHeight = kHeight - 1) {
        int32_t result = platform::kFailed;
        std::thread frameThread(
            [&] { result = platform::displayPresent(buffer, kWidth, copyWidth, copyHeight, palette); });
        frameThread.join();
        return result;
    }

    // What the screen shows now, as 0xAARRGGBB.
    static std::vector<uint32_t> screenPixels() {
        std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight, 0);
        SDL_Renderer* renderer = sdl::displayState().renderer.get();
        EXPECT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), kWidth * 4), 0)
            << SDL_GetError();
        return pixels;
    }

    uint32_t expected(int x, int y) const {
        const platform::Rgb& c = palette[buffer[y * kWidth + x]];
        return 0xFF000000u | (uint32_t{c.red} << 16) | (uint32_t{c.green} << 8) | c.blue;
    }

    // Every handed-over pixel shows its palette colour; the last column and
    // row, never handed over, stay black.
    void expectScreenShowsBuffer() const {
        const std::vector<uint32_t> shown = screenPixels();
        int wrong = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const uint32_t want = x < kWidth - 1 && y < kHeight - 1 ? expected(x, y) : 0xFF000000u;
                if ((shown[y * kWidth + x] | 0xFF000000u) != want && wrong++ < 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << " shows " << std::hex << shown[y * kWidth + x]
                                  << " not " << want;
            }
        }
        EXPECT_EQ(wrong, 0);
    }

    uint8_t* buffer = nullptr;
    platform::Rgb palette[256] = {};
};

TEST_F(SdlDisplayTest, PresentShowsTheFrameThroughThePalette) {
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(sdl::displayState().renderer.get(), &outputWidth, &outputHeight);
    ASSERT_EQ(outputWidth, kWidth);
    ASSERT_EQ(outputHeight, kHeight);

    ASSERT_EQ(presentFromFrameThread(), platform::kOk);
    EXPECT_EQ(platform::windowNextEvent(), platform::WindowEvent::none);
    expectScreenShowsBuffer();

    // A new palette shows with the next present, the pixels unchanged.
    for (int i = 0; i < 256; ++i) palette[i] = platform::Rgb{static_cast<uint8_t>(255 - i), 0, static_cast<uint8_t>(i)};
    ASSERT_EQ(presentFromFrameThread(), platform::kOk);
    platform::windowNextEvent();
    expectScreenShowsBuffer();
}

TEST_F(SdlDisplayTest, DeviceResetIsReportedOnceAndRestored) {
    ASSERT_EQ(presentFromFrameThread(), platform::kOk);
    platform::windowNextEvent();
    pushType(SDL_RENDER_DEVICE_RESET);
    platform::windowNextEvent();

    EXPECT_EQ(presentFromFrameThread(), platform::kSurfaceLost);
    EXPECT_EQ(presentFromFrameThread(), platform::kSurfaceLost);  // until restored
    platform::displayRestore();
    ASSERT_EQ(presentFromFrameThread(), platform::kOk);
    platform::windowNextEvent();
    expectScreenShowsBuffer();
}

TEST_F(SdlDisplayTest, OversizedRectangleIsClippedToTheMode) {
    ASSERT_EQ(presentFromFrameThread(5000, 5000), platform::kOk);
    platform::windowNextEvent();
    const std::vector<uint32_t> shown = screenPixels();
    EXPECT_EQ(shown[kHeight * kWidth - 1] | 0xFF000000u, expected(kWidth - 1, kHeight - 1));
}

TEST_F(SdlDisplayTest, ReleaseThenPresentFails) {
    platform::displayRelease();
    int32_t pitch = -1;
    EXPECT_EQ(platform::displayBackBuffer(&pitch), nullptr);
    EXPECT_EQ(pitch, 0);
    EXPECT_NE(platform::displayPresent(buffer, kWidth, kWidth - 1, kHeight - 1, palette), platform::kOk);
    platform::displayRelease();  // twice is harmless
}

TEST(SdlDisplaySetUp, StepsNeedTheWindowAndEightBits) {
    useTestDrivers();
    EXPECT_NE(platform::displaySetUpStep(DisplayStep::createDevice, kWidth, kHeight, 8), platform::kOk);
    EXPECT_NE(platform::displaySetUpStep(DisplayStep::createPrimary, kWidth, kHeight, 8), platform::kOk);

    ASSERT_TRUE(platform::windowCreate(platform::WindowOptions{true}));
    EXPECT_EQ(platform::displaySetUpStep(DisplayStep::createDevice, kWidth, kHeight, 8), platform::kOk);
    for (int bits : {16, 24, 32, 0}) {
        EXPECT_EQ(platform::displaySetUpStep(DisplayStep::setDisplayMode, kWidth, kHeight, bits),
                  platform::kUnsupportedMode)
            << bits;
    }
    // Without a mode there is nothing to create.
    EXPECT_NE(platform::displaySetUpStep(DisplayStep::createPrimary, kWidth, kHeight, 8), platform::kOk);
    EXPECT_NE(platform::displaySetUpStep(DisplayStep::createBuffer, kWidth, kHeight, 8), platform::kOk);
    platform::displayRelease();
    platform::windowDestroy();
}

TEST(SdlWindowFullScreen, OpensAndClosesCleanly) {
    useTestDrivers();
    ASSERT_TRUE(platform::windowCreate(platform::WindowOptions{}));
    EXPECT_NE(SDL_GetWindowFlags(sdl::window()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    EXPECT_STREQ(SDL_GetWindowTitle(sdl::window()), "brask");
    EXPECT_FALSE(platform::windowCreate(platform::WindowOptions{})) << "one window only";
    platform::windowDestroy();
    EXPECT_EQ(sdl::window(), nullptr);
    // And once more, as after a restart of the platform.
    ASSERT_TRUE(platform::windowCreate(platform::WindowOptions{true}));
    platform::windowDestroy();
}

}  // namespace
