#include <signal.h>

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

// Ctrl+C and a polite kill close the game the same way its window does.
TEST_P(SdlSignalTest, SignalBecomesACloseRequest) {
    ASSERT_EQ(raise(GetParam()), 0);
    EXPECT_EQ(nextReported(), WindowEvent::closeRequested);
}

INSTANTIATE_TEST_SUITE_P(Signals, SdlSignalTest, ::testing::Values(SIGINT, SIGTERM));

}  // namespace

// With no display to reach, SDL would quietly fall back to an invisible
// driver and the game would run unseen; only a named driver is taken.
TEST(SdlWindowCreate, NoDisplayMeansNoWindowUnlessAnInvisibleDriverIsAskedFor) {
    useTestDrivers();
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    EXPECT_FALSE(platform::windowCreate(platform::WindowOptions{true}));

    setenv("SDL_VIDEODRIVER", "dummy", 1);
    EXPECT_TRUE(platform::windowCreate(platform::WindowOptions{true}));
    platform::windowDestroy();
    useTestDrivers();
}
