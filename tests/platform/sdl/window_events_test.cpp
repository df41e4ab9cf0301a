#include <signal.h>

#include <chrono>
#include <string>
#include <thread>

#include "sdl_test_window.h"

namespace {

using platform::WindowEvent;

TEST_F(SdlWindowTest, FocusEventsAreReported) {
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_EQ(nextReported(), WindowEvent::focusLost);
    EXPECT_EQ(nextReported(), WindowEvent::focusGained);
}

TEST_F(SdlWindowTest, CloseRequestFromAnotherThreadIsReportedOnce) {
    std::thread other([] {
        platform::windowRequestClose();
        platform::windowRequestClose();
    });
    other.join();
    EXPECT_EQ(nextReported(), WindowEvent::closeRequested);
    EXPECT_EQ(nextReported(3), WindowEvent::none);
}

TEST_F(SdlWindowTest, WindowCloseButtonIsACloseRequest) {
    pushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    EXPECT_EQ(nextReported(), WindowEvent::closeRequested);
    EXPECT_EQ(nextReported(3), WindowEvent::none) << "the close is not reported a second time as a quit";
}

TEST(SdlWindowClose, RequestBeforeTheWindowIsKept) {
    useTestDrivers();
    platform::windowRequestClose();
    ASSERT_TRUE(platform::windowCreate(platform::WindowOptions{true}));
    EXPECT_EQ(platform::windowNextEvent(), WindowEvent::closeRequested);
    platform::windowDestroy();
}

class SdlSignalTest : public SdlWindowTest, public ::testing::WithParamInterface<int> {};

// Ctrl+C, a polite kill and a hang-up close the game the same way its window
// does, each time one comes: a second one insists while the game closes.
TEST_P(SdlSignalTest, SignalBecomesACloseRequest) {
    ASSERT_EQ(raise(GetParam()), 0);
    EXPECT_EQ(nextReported(), WindowEvent::closeRequested);
    ASSERT_EQ(raise(GetParam()), 0);
    WindowEvent polled = WindowEvent::none;
    for (int i = 0; i < 100 && polled == WindowEvent::none; ++i) polled = platform::windowPollEvent();
    EXPECT_EQ(polled, WindowEvent::closeRequested);
}

INSTANTIATE_TEST_SUITE_P(Signals, SdlSignalTest, ::testing::Values(SIGINT, SIGTERM, SIGHUP));

TEST_F(SdlWindowTest, PollingNeverWaits) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 50; ++i) EXPECT_EQ(platform::windowPollEvent(), WindowEvent::none);
    // Fifty waits would take five seconds; a loaded machine still polls far faster.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
    pushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    EXPECT_EQ(platform::windowPollEvent(), WindowEvent::closeRequested);
}

}  // namespace

// With no display to reach, SDL would quietly fall back to an invisible
// driver and the game would run unseen; only a named driver is taken.
TEST(SdlWindowCreate, NoDisplayMeansNoWindowUnlessAnInvisibleDriverIsAskedFor) {
    useTestDrivers();
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    EXPECT_FALSE(platform::windowCreate(platform::WindowOptions{true}));
    // The reason names what was missing.
    EXPECT_NE(std::string(platform::windowCreateFailure()).find("DISPLAY is not set"), std::string::npos)
        << platform::windowCreateFailure();

    setenv("SDL_VIDEODRIVER", "dummy", 1);
    EXPECT_TRUE(platform::windowCreate(platform::WindowOptions{true}));
    EXPECT_STREQ(platform::windowCreateFailure(), "");
    platform::windowDestroy();
    useTestDrivers();
}
