/*
 * Runs 8-bit frames through the platform's display calls and compares what reaches the screen,
 * pixel by pixel, with the frame and palette sent. The fixture opens a window, walks the display
 * set-up steps, then fills the back buffer and palette with a known pattern. A test presents from
 * a second thread, calls windowNextEvent on its own thread, and then reads the screen back, in
 * that order. The fixture's tests run once for each way to the screen, except the device-loss
 * test, which needs a renderer. The plain tests at the end drive set-up and the window without the
 * fixture.
 */
#include <SDL.h>

#include <cstring>
#include <thread>
#include <vector>

#include "platform/sdl/display_state.h"
#include "sdl_test_window.h"

namespace {

using platform::DisplayStep;

constexpr int kWidth = 800;
constexpr int kHeight = 600;

// Both ways to the screen: SDL's renderer (asked for by name, as a user may)
// and the window surface the game writes into itself.
class SdlDisplayTest : public SdlWindowTest, public ::testing::WithParamInterface<sdl::PresentPath> {
protected:
    void SetUp() override {
        SdlWindowTest::SetUp();
        // A fatal failure in the base SetUp ends that function but not this one, so it has to be
        // checked before going on.
        if (HasFatalFailure()) return;
        // The way is chosen when the screen is made, from the hints then.
        if (GetParam() == sdl::PresentPath::windowSurface) unsetenv("SDL_RENDER_DRIVER");
        // The order matters: createPrimary and createBuffer fail while no mode is set, as
        // StepsNeedTheWindowAndEightBits checks.
        for (DisplayStep step : {DisplayStep::createDevice, DisplayStep::accessInterface,
                                 DisplayStep::setCooperativeLevel, DisplayStep::setDisplayMode,
                                 DisplayStep::createPrimary, DisplayStep::createBuffer}) {
            ASSERT_EQ(platform::displaySetUpStep(step, kWidth, kHeight, 8), platform::kOk);
        }
        // Without this check a fallback to the other way would go unnoticed, and both parameters
        // would test the same path.
        ASSERT_EQ(sdl::displayState().path, GetParam());
        int32_t pitch = 0;
        buffer = platform::displayBackBuffer(&pitch);
        ASSERT_NE(buffer, nullptr);
        // The tests index the buffer as y * kWidth + x, which holds only while the pitch equals
        // the width.
        ASSERT_EQ(pitch, kWidth);
        // Each row is the one above plus one, so a picture shifted by a row shows as wrong. Pixel
        // (799, 599) gets (199 + 599) % 256 = 30.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) buffer[y * kWidth + x] = static_cast<uint8_t>((x / 4 + y) % 256);
        // Red equals the index, so no two entries share a colour. Index 30 becomes red 30, green
        // 225, blue 15, which reads back as 0xFF1EE10F.
        for (int i = 0; i < 256; ++i)
            palette[i] = platform::Rgb{static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i / 2)};
    }
    // The display goes before the window it draws to. A test may already have released it, so a
    // second release has to be harmless.
    void TearDown() override {
        platform::displayRelease();
        SdlWindowTest::TearDown();
    }

    // The game presents from its own thread; so does the test.
    int32_t presentFromFrameThread(int32_t copyWidth = kWidth - 1, int32_t copyHeight = kHeight - 1) {
        // Stays kFailed unless the thread stores the present's own result. The default rectangle
        // is one short each way, which leaves the last column and row out.
        int32_t result = platform::kFailed;
        std::thread frameThread(
            [&] { result = platform::displayPresent(buffer, kWidth, copyWidth, copyHeight, palette, platform::kAllRows); });
        // The thread writes to result by reference, so it must end before this function returns.
        // Joining here also means that tests can change buffer and palette between presents
        // without a lock.
        frameThread.join();
        return result;
    }

    // What the screen shows now, as 0xAARRGGBB.
    static std::vector<uint32_t> screenPixels() {
        // Starts as zeros, so a failed readback compares as black instead of as stray memory.
        std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight, 0);
        if (sdl::displayState().path == sdl::PresentPath::windowSurface) {
            SDL_Surface* surface = SDL_GetWindowSurface(sdl::window());
            EXPECT_NE(surface, nullptr);
            // ASSERT macros need a function returning void, so the null case is left by hand.
            if (surface == nullptr) return pixels;
            // The window surface has whatever format SDL gave the window; converting it lets both
            // paths be compared with the same expected values.
            EXPECT_EQ(SDL_ConvertPixels(kWidth, kHeight, surface->format->format, surface->pixels, surface->pitch,
                                        SDL_PIXELFORMAT_ARGB8888, pixels.data(), kWidth * 4),
                      0)
                << SDL_GetError();
            return pixels;
        }
        SDL_Renderer* renderer = sdl::displayState().renderer.get();
        EXPECT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), kWidth * 4), 0)
            << SDL_GetError();
        return pixels;
    }

    // Worked out from the buffer and palette as they are now, so a test that changes either must
    // present again before it compares.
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
                // Alpha is forced on because a screen format may carry none. wrong++ runs for each
                // mismatch, but just the first five are printed, so a wholly wrong screen does not
                // flood the log.
                if ((shown[y * kWidth + x] | 0xFF000000u) != want && wrong++ < 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << " shows " << std::hex << shown[y * kWidth + x]
                                  << " not " << want;
            }
        }
        EXPECT_EQ(wrong, 0);
    }

    // Borrowed from the platform, which gives it up in displayRelease; the fixture must not free
    // it.
    uint8_t* buffer = nullptr;
    platform::Rgb palette[256] = {};
};

TEST_P(SdlDisplayTest, PresentShowsTheFrameThroughThePalette) {
    int outputWidth = 0;
    int outputHeight = 0;
    // Size in pixels, which can differ from the window size on scaled desktops. The readback is
    // laid out for exactly 800 by 600.
    SDL_GetWindowSizeInPixels(sdl::window(), &outputWidth, &outputHeight);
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

// Only a renderer has a render device to lose.
class SdlRendererDisplayTest : public SdlDisplayTest {};

TEST_P(SdlRendererDisplayTest, DeviceResetIsReportedOnceAndRestored) {
    ASSERT_EQ(presentFromFrameThread(), platform::kOk);
    platform::windowNextEvent();
    // The pushed event stands in for a real device loss; the windowNextEvent after it takes it off
    // the queue before the next present.
    pushType(SDL_RENDER_DEVICE_RESET);
    platform::windowNextEvent();

    EXPECT_EQ(presentFromFrameThread(), platform::kSurfaceLost);
    EXPECT_EQ(presentFromFrameThread(), platform::kSurfaceLost);  // until restored
    platform::displayRestore();
    // Buffer and palette are the same as in the first present, yet the present must succeed and
    // the whole picture must be on screen.
    ASSERT_EQ(presentFromFrameThread(), platform::kOk);
    platform::windowNextEvent();
    expectScreenShowsBuffer();
}

// Only changed rows go to the screen: what else is on it stays, and an
// unchanged frame sends nothing at all.
TEST_P(SdlDisplayTest, OnlyChangedRowsReachTheScreen) {
    ASSERT_EQ(presentFromFrameThread(), platform::kOk);
    platform::windowNextEvent();
    expectScreenShowsBuffer();

    // Scribble on what the screen holds, behind the game's back.
    auto scribble = [](int y) {
        if (sdl::displayState().path == sdl::PresentPath::windowSurface) {
            SDL_Surface* surface = SDL_GetWindowSurface(sdl::window());
            // Filling all bytes with 0x55 gives the same grey whatever the order of the channels,
            // so it matches the renderer branch's colour.
            std::memset(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch, 0x55, size_t(kWidth) * 4);
        } else {
            const std::vector<uint32_t> row(kWidth, 0xFF555555u);
            const SDL_Rect area = {0, y, kWidth, 1};
            // The grey goes into the texture, and the copy then brings it to the render target,
            // which is what screenPixels reads.
            SDL_UpdateTexture(sdl::displayState().texture.get(), &area, row.data(), kWidth * 4);
            SDL_RenderCopy(sdl::displayState().renderer.get(), sdl::displayState().texture.get(), nullptr, nullptr);
        }
    };
    // Row 10 is never changed in the buffer, so its grey must survive to the end. Row 300 gets a
    // changed pixel later, and its grey must then go.
    scribble(10);
    scribble(300);
    ASSERT_EQ(presentFromFrameThread(), platform::kOk);
    platform::windowNextEvent();
    EXPECT_EQ(screenPixels()[10 * kWidth + 5] | 0xFF000000u, 0xFF555555u) << "an unchanged frame was sent again";

    // Flipping one bit guarantees a different index: (7 / 4 + 300) % 256 = 45 becomes 109.
    buffer[300 * kWidth + 7] ^= 0x40;
    ASSERT_EQ(presentFromFrameThread(), platform::kOk);
    platform::windowNextEvent();
    const std::vector<uint32_t> shown = screenPixels();
    EXPECT_EQ(shown[10 * kWidth + 5] | 0xFF000000u, 0xFF555555u) << "an unchanged row was sent again";
    // One pixel changed, but the grey covered the whole row, so the whole row has to be sent
    // again. The last column is left out because it is not handed over.
    for (int x = 0; x < kWidth - 1; ++x) {
        ASSERT_EQ(shown[300 * kWidth + x] | 0xFF000000u, expected(x, 300)) << "the changed row, at " << x;
    }
}

TEST_P(SdlDisplayTest, OversizedRectangleIsClippedToTheMode) {
    ASSERT_EQ(presentFromFrameThread(5000, 5000), platform::kOk);
    platform::windowNextEvent();
    const std::vector<uint32_t> shown = screenPixels();
    // With the default rectangle this corner stays black. Clipped to 800 by 600, the rectangle
    // includes it, so it shows index 30, 0xFF1EE10F.
    EXPECT_EQ(shown[kHeight * kWidth - 1] | 0xFF000000u, expected(kWidth - 1, kHeight - 1));
}

TEST_P(SdlDisplayTest, ReleaseThenPresentFails) {
    platform::displayRelease();
    // Starts at -1 so that the 0 expected below proves the call wrote it.
    int32_t pitch = -1;
    EXPECT_EQ(platform::displayBackBuffer(&pitch), nullptr);
    EXPECT_EQ(pitch, 0);
    EXPECT_NE(platform::displayPresent(buffer, kWidth, kWidth - 1, kHeight - 1, palette, platform::kAllRows), platform::kOk);
    platform::displayRelease();  // twice is harmless
}

INSTANTIATE_TEST_SUITE_P(Paths, SdlDisplayTest,
                         ::testing::Values(sdl::PresentPath::renderer, sdl::PresentPath::windowSurface),
                         [](const ::testing::TestParamInfo<sdl::PresentPath>& param) {
                             return param.param == sdl::PresentPath::renderer ? "Renderer" : "WindowSurface";
                         });

// A suite of its own, because parameters are given per suite. The tests of the base fixture are
// not run again here.
INSTANTIATE_TEST_SUITE_P(Paths, SdlRendererDisplayTest, ::testing::Values(sdl::PresentPath::renderer));

TEST(SdlDisplaySetUp, StepsNeedTheWindowAndEightBits) {
    useTestDrivers();
    // No window exists yet, so even the first step has to fail.
    EXPECT_NE(platform::displaySetUpStep(DisplayStep::createDevice, kWidth, kHeight, 8), platform::kOk);
    EXPECT_NE(platform::displaySetUpStep(DisplayStep::createPrimary, kWidth, kHeight, 8), platform::kOk);

    ASSERT_TRUE(platform::windowCreate(platform::WindowOptions{true}));
    EXPECT_EQ(platform::displaySetUpStep(DisplayStep::createDevice, kWidth, kHeight, 8), platform::kOk);
    // The device exists by now, so the depth alone is what setDisplayMode refuses.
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

// A smaller window could only shrink the picture, which blurs trails.
TEST(SdlWindowSize, TheWindowStaysAtLeastTheGamesSize) {
    useTestDrivers();
    ASSERT_TRUE(platform::windowCreate(platform::WindowOptions{true}));
    int width = 0, height = 0;
    SDL_GetWindowMinimumSize(sdl::window(), &width, &height);
    EXPECT_EQ(width, kWidth);
    EXPECT_EQ(height, kHeight);
    // Asks for less than the minimum size; the window must not follow.
    SDL_SetWindowSize(sdl::window(), 400, 300);
    SDL_GetWindowSize(sdl::window(), &width, &height);
    EXPECT_GE(width, kWidth);
    EXPECT_GE(height, kHeight);
    platform::windowDestroy();
}

TEST(SdlWindowFullScreen, OpensAndClosesCleanly) {
    useTestDrivers();
    ASSERT_TRUE(platform::windowCreate(platform::WindowOptions{}));
    // SDL_WINDOW_FULLSCREEN_DESKTOP contains the SDL_WINDOW_FULLSCREEN bit, so this passes for
    // either kind of full screen.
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
