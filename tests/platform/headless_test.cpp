/*
 * Drives the simulated platform through its public calls and checks what it reports back: waits,
 * blanks, window events and presented frames. Time there is virtual, so a wait that times out
 * costs no real time but moves the clock by its full length. The simulation's state is shared by
 * the whole program, which is why tests here start with a reset and can then compare absolute
 * clock values and counts. The frame tests also need the display mode set and the primary created
 * before they present.
 */
#include "platform/headless/headless.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

class HeadlessEvent : public ::testing::Test {
protected:
    platform::Event* event = nullptr;
    void SetUp() override {
        headless::reset();
        event = platform::eventCreate();
    }
    void TearDown() override {
        platform::eventDestroy(event);
        headless::reset();
    }
};

TEST_F(HeadlessEvent, SetEventIsTakenAtOnceAndResetsItself) {
    bool hookRan = false;
    // The hook holds a reference to a local, so it must not run once this test body has returned.
    headless::onEventWait([&] { hookRan = true; });
    platform::eventSet(event);
    EXPECT_TRUE(platform::eventWait(event, 1000));
    // An event that is already set ends the wait before the hook is called and before the clock
    // moves.
    EXPECT_FALSE(hookRan);
    EXPECT_EQ(headless::virtualMilliseconds(), 0u);
    EXPECT_FALSE(platform::eventWait(event, 1000));  // auto-reset: the second wait times out
    EXPECT_TRUE(hookRan);
}

TEST_F(HeadlessEvent, UnsetWaitTimesOutAtOnceAndAdvancesTheVirtualClock) {
    EXPECT_FALSE(platform::eventWait(event, 1000));
    EXPECT_EQ(headless::virtualMilliseconds(), 1000u);
    platform::eventSet(event);
    platform::eventReset(event);
    // The reset takes back the set just before it, so this wait times out too: 1000 + 250 = 1250.
    EXPECT_FALSE(platform::eventWait(event, 250));
    EXPECT_EQ(headless::virtualMilliseconds(), 1250u);
    EXPECT_EQ(headless::eventWaits(), 2u);
}

TEST_F(HeadlessEvent, HookCanSetTheEventDuringTheWait) {
    // The wait looks at the event again after running the hook, so a signal given there still
    // counts and no time passes.
    headless::onEventWait([this] { platform::eventSet(event); });
    EXPECT_TRUE(platform::eventWait(event, 1000));
    EXPECT_EQ(headless::virtualMilliseconds(), 0u);
    headless::onEventWait(nullptr);
    EXPECT_FALSE(platform::eventWait(event, 1000));  // the hook's signal was consumed
}

TEST_F(HeadlessEvent, SetFromAnotherThreadIsSeenByTheNextWait) {
    std::thread other([this] { platform::eventSet(event); });
    other.join();
    EXPECT_TRUE(platform::eventWait(event, 1000));
}

TEST(HeadlessClock, BlanksAddUpToExactMilliseconds) {
    headless::reset();
    // A blank is 1000 / 60 ms, and the total is rounded down, not each step: 61 blanks give 1016,
    // while adding 16 a time would reach only 960 after 60.
    for (int i = 0; i < 60; ++i) platform::waitVerticalBlank();
    EXPECT_EQ(headless::verticalBlanks(), 60u);
    EXPECT_EQ(headless::virtualMilliseconds(), 1000u);
    platform::waitVerticalBlank();
    EXPECT_EQ(headless::virtualMilliseconds(), 1016u);
}

TEST(HeadlessWindow, RequestedCloseFromAnotherThreadArrivesAfterInjectedEvents) {
    headless::reset();
    headless::injectWindowEvent(platform::WindowEvent::focusLost);
    std::thread other([] { platform::windowRequestClose(); });
    other.join();
    EXPECT_EQ(platform::windowNextEvent(), platform::WindowEvent::focusLost);
    EXPECT_EQ(platform::windowNextEvent(), platform::WindowEvent::closeRequested);
    EXPECT_EQ(platform::windowNextEvent(), platform::WindowEvent::none);
}

// A real screen does not look at rows the game did not mark as drawn, so a
// row written without its mark would never show; the headless screen stops
// the test that does it.
TEST(HeadlessFrameDeathTest, ARowChangedButNotMarkedAsDrawnStopsTheProgram) {
    // In this style the child process runs the test again from its start, so the set-up and the
    // earlier presents happen there too.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    headless::reset();
    ASSERT_EQ(platform::displaySetUpStep(platform::DisplayStep::setDisplayMode, 3, 4, 8), platform::kOk);
    ASSERT_EQ(platform::displaySetUpStep(platform::DisplayStep::createPrimary, 3, 4, 8), platform::kOk);
    uint8_t pixels[4 * 3] = {};
    const platform::Rgb palette[256] = {};
    // The first present hands over all rows and gives later ones a frame to compare with.
    ASSERT_EQ(platform::displayPresent(pixels, 3, 3, 4, palette, platform::kAllRows), platform::kOk);
    pixels[2 * 3 + 1] = 7;
    EXPECT_EQ(platform::displayPresent(pixels, 3, 3, 4, palette, {1, 3}), platform::kOk);
    // First pixel of row 3, which {0, 3} leaves out: it covers rows 0 to 2.
    pixels[3 * 3] = 5;
    EXPECT_DEATH(platform::displayPresent(pixels, 3, 3, 4, palette, {0, 3}), "row 3 changed but was not marked");
}

TEST(HeadlessFrame, SavedBmpHoldsTheFrameBottomUpInBlueGreenRed) {
    headless::reset();
    ASSERT_EQ(platform::displaySetUpStep(platform::DisplayStep::setDisplayMode, 3, 2, 8), platform::kOk);
    ASSERT_EQ(platform::displaySetUpStep(platform::DisplayStep::createPrimary, 3, 2, 8), platform::kOk);
    const uint8_t pixels[2 * 4] = {1, 0, 0, 0, 0, 0, 2, 0};  // (0, 0) = 1, (2, 1) = 2, pitch 4
    platform::Rgb palette[256] = {};
    palette[1] = {10, 20, 30};
    palette[2] = {40, 50, 60};
    ASSERT_EQ(platform::displayPresent(pixels, 4, 3, 2, palette, platform::kAllRows), platform::kOk);
    const std::string fileName = ::testing::TempDir() + "headless_frame.bmp";
    ASSERT_TRUE(headless::saveLastFrameBmp(fileName));

    // Larger than the 78 bytes expected, so a file that is too long is noticed and not cut to fit.
    std::vector<uint8_t> bytes(200);
    std::FILE* file = std::fopen(fileName.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
    std::remove(fileName.c_str());
    const size_t rowBytes = 12;  // 3 pixels of 3 bytes, padded to 4
    ASSERT_EQ(bytes.size(), 54 + 2 * rowBytes);
    // The file's first row is the frame's bottom row.
    EXPECT_EQ(bytes[54 + 2 * 3 + 0], 60);
    EXPECT_EQ(bytes[54 + 2 * 3 + 2], 40);
    // Pixel (0, 0) begins the file's second row, at 54 + 12 = 66.
    EXPECT_EQ(bytes[54 + rowBytes + 0], 30);
    EXPECT_EQ(bytes[54 + rowBytes + 1], 20);
    EXPECT_EQ(bytes[54 + rowBytes + 2], 10);
    headless::reset();
}

}  // namespace
