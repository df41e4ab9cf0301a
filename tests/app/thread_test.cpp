// The two threads of the running game: the real frame thread that start-up
// starts on the headless platform, and the test's thread as the main thread,
// which changes the focus hundreds of times while rounds start, run and end,
// and asks for the close at every stage of a round. Run under
// ThreadSanitizer, a race fails the test; a hang fails it by its time-outs.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/message_loop.h"
#include "app/start_up.h"
#include "effects/explosion.h"
#include "effects/ripples.h"
#include "game/play_control.h"
#include "game/player.h"
#include "input/keyboard.h"
#include "platform/headless/headless.h"
#include "screens/main_menu.h"
#include "screens/round_screen.h"
#include "screens/statistics.h"
#include "screens/window_events.h"
#include "support/temp_dir.h"
#include "support/headless_game.h"
#include "video/display.h"
#include "video/picture.h"

namespace {

using Clock = std::chrono::steady_clock;

// What the frame thread's key script has seen, for the test thread to wait on.
struct Progress {
    std::atomic<uint64_t> roundsStarted{0};
    std::atomic<uint64_t> roundsEnded{0};
    std::atomic<uint64_t> reads{0};
};

class ThreadTest : public ::testing::Test {
protected:
    // The game keeps its last round as lastround.rpl in the current folder.
    TempDir gameFolder;
    std::shared_ptr<Progress> progress = std::make_shared<Progress>();

    void SetUp() override {
        headless::reset();
        g_running.store(1);
        g_playEnabled.store(0);
        g_screen = 0;
        ASSERT_TRUE(platform::windowCreate({}));
    }

    void TearDown() override {
        headless::setKeyScript(nullptr);
        headless::onEventWait(nullptr);
        headless::onSoundCall(nullptr);
        headless::onVerticalBlank(nullptr);
        stopHeadlessGame();
    }

    static KeyHandler handler() { return g_keyboard->keyHandler.load(); }

    // Spins until the condition holds; false after ten seconds (a hang).
    template <typename Condition>
    static bool waitFor(Condition condition) {
        const auto end = Clock::now() + std::chrono::seconds(10);
        while (!condition()) {
            if (Clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }

    // Frames the frame thread has started since the call; waits for count.
    static bool waitFrames(uint64_t count) {
        const uint64_t start = headless::verticalBlanks();
        return waitFor([&] { return headless::verticalBlanks() >= start + count; });
    }

    // Runs on the frame thread, inside every keyboard read: SPACE starts a
    // round from the menu and leaves the statistics, the human seats turn
    // now and then, and the first read makes four more seats computer-steered
    // (the roster belongs to the frame thread, so it is changed there).
    void playRoundsForEver() {
        auto seen = progress;
        headless::setKeyScript([seen, last = KeyHandler{nullptr}, rng = std::minstd_rand(7)](
                                   uint64_t read, uint8_t state[256]) mutable {
            if (read == 0) {
                for (int seat = 2; seat < 6; ++seat) {
                    g_players[seat]->active = 1;
                    g_players[seat]->human = 0;
                }
            }
            const KeyHandler now = g_keyboard->keyHandler.load();
            if (now != last) {
                if (now == playKeys) seen->roundsStarted.fetch_add(1);
                if (last == playKeys && now == statisticsKeys) seen->roundsEnded.fetch_add(1);
                last = now;
            }
            if ((now == menuKeys || now == statisticsKeys) && read % 2 == 0) state[key::space] = 0x80;
            if (now == playKeys && rng() % 8 == 0) state[rng() % 2 == 0 ? 0x1D : 0xCB] = 0x80;
            seen->reads.fetch_add(1);
        });
    }

    // The close as the window system sends it, through the message loop;
    // checks the order of the shutdown.
    void closeAndCheck() {
        std::atomic<bool> devicesHeldDuringSound{false};
        std::atomic<bool> soundPlayed{false};
        headless::onSoundCall([&](const std::string& call) {
            if (call != "play delay.wav") return;
            soundPlayed.store(true);
            devicesHeldDuringSound.store(headless::keyboardHeld() && headless::displayHeld());
        });
        headless::injectWindowEvent(platform::WindowEvent::closeRequested);
        const auto start = Clock::now();
        runMessageLoop();
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(10)) << "the shutdown took too long";
        headless::onSoundCall(nullptr);

        EXPECT_TRUE(soundPlayed.load());
        EXPECT_TRUE(devicesHeldDuringSound.load()) << "the devices went before the closing sound";
        EXPECT_FALSE(g_frameThread.joinable());
        EXPECT_EQ(g_display, nullptr);
        EXPECT_EQ(g_keyboard, nullptr);
        EXPECT_FALSE(headless::keyboardHeld());
        EXPECT_FALSE(headless::displayHeld());
        EXPECT_EQ(headless::displayReleases(), 1u);
        EXPECT_EQ(headless::keyboardReleases(), 1u);
        EXPECT_FALSE(headless::windowExists());
    }
};

}  // namespace

TEST_F(ThreadTest, FocusChangesWhileRoundsStartRunAndEnd) {
    constexpr int kChanges = 600;
    playRoundsForEver();
    ASSERT_TRUE(startUp());
    std::minstd_rand rng(11);
    for (int i = 0; i < kChanges; ++i) {
        handleWindowEvent(platform::WindowEvent::focusLost);
        ASSERT_TRUE(waitFrames(rng() % 4)) << "the frame thread stopped while the focus was away, change " << i;
        handleWindowEvent(platform::WindowEvent::focusGained);
        ASSERT_TRUE(waitFrames(2 + rng() % 24)) << "the frame thread stopped after the focus came back, change " << i;
    }
    // The game still plays on once the focus has settled.
    const uint64_t ended = progress->roundsEnded.load();
    ASSERT_TRUE(waitFor([&] { return progress->roundsEnded.load() > ended; })) << "no round ends any more";

    EXPECT_GT(progress->roundsStarted.load(), 20u);
    EXPECT_GT(progress->roundsEnded.load(), 10u);
    std::printf("thread test: %d focus changes, %llu rounds started, %llu ended, %llu keyboard reads\n", kChanges,
                static_cast<unsigned long long>(progress->roundsStarted.load()),
                static_cast<unsigned long long>(progress->roundsEnded.load()),
                static_cast<unsigned long long>(progress->reads.load()));
    closeAndCheck();
}

// Where the frame thread is when the close comes.
enum class Stage { menu, getReady, play, statistics };

class CloseAtStageTest : public ThreadTest, public ::testing::WithParamInterface<Stage> {};

TEST_P(CloseAtStageTest, ShutsDownCleanlyWithTheSoundBeforeTheDevices) {
    const Stage stage = GetParam();
    std::atomic<bool> inGetReady{false};
    if (stage == Stage::getReady) {
        // The get-ready wait of the first round holds the frame thread until
        // the close has begun, as the one-second wait would.
        headless::onEventWait([&inGetReady] {
            if (inGetReady.exchange(true)) return;
            while (g_running.load() != 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
        });
    }
    std::atomic<bool> inPlay{false};
    if (stage == Stage::play) {
        // Likewise a vertical blank in the tenth frame of play, so the round
        // cannot end before the close comes, however fast the thread runs.
        headless::onVerticalBlank([&inPlay, playFrames = 0](uint64_t) mutable {
            if (g_keyboard->keyHandler.load() != playKeys || g_playEnabled.load() == 0 || ++playFrames < 10) return;
            if (inPlay.exchange(true)) return;
            while (g_running.load() != 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
        });
    }
    auto seen = progress;
    headless::setKeyScript([seen, stage](uint64_t read, uint8_t state[256]) {
        seen->reads.fetch_add(1);
        const KeyHandler now = g_keyboard->keyHandler.load();
        if (stage == Stage::menu) return;
        if (now == menuKeys && seen->roundsStarted.load() == 0 && read > 2) {
            seen->roundsStarted.store(1);
            state[key::space] = 0x80;
        }
        // In play nobody steers: the two human seats meet head on and the
        // round ends; the statistics then stay.
        if (now == statisticsKeys) seen->roundsEnded.store(1);
    });
    ASSERT_TRUE(startUp());

    switch (stage) {
    case Stage::menu:
        ASSERT_TRUE(waitFor([&] { return progress->reads.load() > 10; }));
        ASSERT_EQ(handler(), menuKeys);
        break;
    case Stage::getReady:
        ASSERT_TRUE(waitFor([&] { return inGetReady.load(); }));
        break;
    case Stage::play:
        ASSERT_TRUE(waitFor([&] { return inPlay.load(); }));
        break;
    case Stage::statistics:
        ASSERT_TRUE(waitFor([&] { return progress->roundsEnded.load() != 0; }));
        break;
    }
    // A focus change right before the close must not matter either.
    handleWindowEvent(platform::WindowEvent::focusLost);
    handleWindowEvent(platform::WindowEvent::focusGained);
    closeAndCheck();
}

std::string stageName(const ::testing::TestParamInfo<Stage>& stage) {
    static const char* const names[] = {"Menu", "GetReadyWait", "Play", "Statistics"};
    return names[static_cast<int>(stage.param)];
}

INSTANTIATE_TEST_SUITE_P(Stages, CloseAtStageTest,
                         ::testing::Values(Stage::menu, Stage::getReady, Stage::play, Stage::statistics), stageName);
