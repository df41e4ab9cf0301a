// Start-up and shutdown on the headless platform, the frame thread included.
#include "app/start_up.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "app/data_files.h"
#include "app/frame_thread.h"
#include "app/game_main.h"
#include "app/message_loop.h"
#include "effects/explosion.h"
#include "effects/ripples.h"
#include "game/play_control.h"
#include "game/player.h"
#include "input/keyboard.h"
#include "net/net_link.h"
#include "platform/file_places.h"
#include "platform/headless/headless.h"
#include "platform/network.h"
#include "screens/main_menu.h"
#include "screens/round_screen.h"
#include "screens/window_events.h"
#include "support/headless_game.h"
#include "support/temp_dir.h"
#include "video/display.h"
#include "video/picture.h"

namespace {

// Takes the game from startUp() to a closed window on the headless platform and checks what each
// stage leaves in the globals and devices. Most tests call startUp(), queue a close request and
// then call runMessageLoop(), which returns once the game has shut down; the last two go through
// run(), the whole game from its command line. After a successful startUp() the frame thread runs
// beside the test, so progress is polled with waitFor() and the final state is read after the loop
// returns. Tests with several cases call TearDown() and SetUp() themselves, as the globals outlive
// a case.
class StartUpTest : public ::testing::Test {
protected:
    // The game keeps its last round as lastround.rpl in the current folder.
    TempDir gameFolder;
    // A finished run leaves g_running at 0 and a failed one leaves its text and code behind, so
    // all of them are put back here. The window is made here because startUp() expects one; tests
    // that use run() destroy it first.
    void SetUp() override {
        headless::reset();
        g_running.store(1);
        g_playEnabled.store(0);
        g_screen = 0;
        g_failureText[0] = '\0';
        g_failureCode = 0;
        ASSERT_TRUE(platform::windowCreate({}));
    }

    void TearDown() override {
        stopHeadlessGame();
    }

    // Spins until the frame thread has got so far; false after five seconds.
    template <typename Condition>
    static bool waitFor(Condition condition) {
        // Real time, not the headless platform's virtual clock: the frame thread needs real time
        // to get anywhere. The condition is tested before the deadline, so one that already holds
        // returns without sleeping.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
};

// The complete list of sound calls for one run, compared for equality, so an extra or repeated
// call fails too. The file name is bare because no data folder is set; round cues are recorded
// separately.
const std::vector<std::string> kClosingSound = {"stop", "play delay.wav"};

// The whole game from its command line.
int run(std::vector<std::string> args) {
    // The pointers lead into the strings of args, which is taken by value: they are writable, as
    // char* needs, and live until runGame returns.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    return runGame(static_cast<int>(argv.size()), argv.data());
}

}  // namespace

TEST_F(StartUpTest, ADeviceThatCannotBeSetUpIsReportedAndClosesTheGame) {
    // The keyboard flag picks which of the two steps is made to fail; the other step in the row is
    // only a filler. In the "Could not set Display Mode" row, for example, K::acquire is never
    // used.
    struct Case {
        const char* text;
        bool keyboard;
        platform::KeyboardStep keyboardStep;
        platform::DisplayStep displayStep;
        int32_t code;
    };
    using K = platform::KeyboardStep;
    using D = platform::DisplayStep;
    const Case cases[] = {
        {"Could not create Direct Input Object", true, K::createInput, D::createDevice, -7},
        {"Could not acquire Keyboard", true, K::acquire, D::createDevice, platform::kNotAcquired},
        {"Could not set Display Mode", false, K::acquire, D::setDisplayMode, platform::kUnsupportedMode},
        {"Failed to create Buffer Surface", false, K::acquire, D::createBuffer, -9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // GoogleTest runs SetUp once per test, not per row, so each row gets its fresh state by
        // hand. Failures are set after this, since SetUp resets the headless platform.
        TearDown();
        SetUp();
        if (c.keyboard) {
            headless::failKeyboardStep(c.keyboardStep, c.code);
        } else {
            headless::failDisplayStep(c.displayStep, c.code);
        }
        // This test queues no close request of its own, so the message loop below ends on the one
        // that the failed startUp() made.
        EXPECT_FALSE(startUp());
        EXPECT_STREQ(g_failureText, c.text);
        EXPECT_EQ(g_failureCode, c.code);
        EXPECT_FALSE(g_frameThread.joinable());
        // The close it asked for takes the ordinary road out.
        runMessageLoop();
        EXPECT_EQ(headless::soundCalls(), kClosingSound);
        // From here on the checks are those of a normal shutdown: a start that stopped halfway
        // must also give back keyboard, display, window and cursor.
        EXPECT_EQ(g_keyboard, nullptr);
        EXPECT_EQ(g_display, nullptr);
        EXPECT_FALSE(headless::keyboardHeld());
        EXPECT_FALSE(headless::displayHeld());
        EXPECT_FALSE(headless::windowExists());
        EXPECT_TRUE(headless::cursorVisible());
    }
}

TEST_F(StartUpTest, ADisplayFailureWithoutAResultCodeStillReportsAFailureCode) {
    headless::failBackBuffer(true);
    EXPECT_FALSE(startUp());
    EXPECT_STREQ(g_failureText, "Failed to get Buffer Pointer");
    // This step has no result code to pass on, so the test only asks that the code differ from kOk
    // and cannot be read as success.
    EXPECT_NE(g_failureCode, platform::kOk);
    runMessageLoop();
}

TEST_F(StartUpTest, StartsOnTheMenuAndShutsDownWithTheWindowGoneAndTheSoundBeforeTheDevicesGo) {
    for (bool inRound : {false, true}) {
        SCOPED_TRACE(inRound ? "close during a round" : "close on the menu");
        TearDown();
        SetUp();
        if (inRound) {
            // The round is paused as soon as it plays, so it is still on when
            // the test looks, however fast the frame thread runs meanwhile.
            headless::setKeyScript([paused = false](uint64_t read, uint8_t state[256]) mutable {
                // 0x80 is the bit that marks a key as down. SPACE is down in this one read only,
                // which makes it a single press on the menu.
                if (read == 2) state[key::space] = 0x80;
                // The flag lives in the lambda, hence mutable. PAUSE must be pressed just once, as
                // a second press would let the round play on.
                if (!paused && g_keyboard->keyHandler.load() == playKeys) {
                    state[key::pause] = 0x80;
                    paused = true;
                }
            });
        }
        ASSERT_TRUE(startUp());
        EXPECT_TRUE(g_frameThread.joinable());
        EXPECT_FALSE(headless::cursorVisible());
        EXPECT_TRUE(headless::highPriority());
        EXPECT_EQ(g_speed, 2);
        EXPECT_NE(g_pacingEvent, nullptr);
        for (const Player* p : g_players) ASSERT_NE(p, nullptr);
        EXPECT_EQ(g_players[0]->active + g_players[1]->active + g_players[2]->active, 2);
        // The round sounds, in the order of their cues, from the data folder.
        const std::vector<std::string> cueFiles(std::begin(kRoundSoundFiles), std::end(kRoundSoundFiles));
        EXPECT_EQ(headless::soundCueFiles(), cueFiles);
        if (inRound) {
            // An EXPECT rather than an ASSERT, so the close below still runs if the wait times
            // out.
            EXPECT_TRUE(waitFor([] { return g_keyboard->keyHandler.load() == playKeys; }));
        } else {
            EXPECT_TRUE(waitFor([] { return headless::presents() >= 3; }));
            EXPECT_EQ(g_keyboard->keyHandler.load(), menuKeys);
        }

        // Checked before the close, so that the hidden window seen during the sound can only come
        // from the shutdown.
        EXPECT_TRUE(headless::windowShown());
        // Each of these flags starts at the value that fails its check below, so the test also
        // fails if the closing sound is never played and the callback sets nothing.
        bool devicesHeldDuringSound = false;
        bool threadRunningDuringSound = false;
        // The player asked to go: the window must not stand frozen on the
        // screen while the sound plays out.
        bool windowShownDuringSound = true;
        bool cuesOpenDuringSound = true;
        headless::onSoundCall([&](const std::string& call) {
            // The "stop" call reaches this callback first and is passed over; the state is sampled
            // only when the closing sound starts.
            if (call != "play delay.wav") return;
            cuesOpenDuringSound = !headless::soundCueFiles().empty();
            devicesHeldDuringSound = headless::keyboardHeld() && headless::displayHeld() &&
                                     g_display != nullptr && g_keyboard != nullptr;
            // joinable() stays true until the thread is joined, so true here means that the join
            // comes after the start of the sound.
            threadRunningDuringSound = g_frameThread.joinable();
            windowShownDuringSound = headless::windowShown();
        });
        headless::injectWindowEvent(platform::WindowEvent::closeRequested);
        runMessageLoop();
        // The callback holds references to locals of this pass, so it is removed before they go
        // out of scope.
        headless::onSoundCall(nullptr);

        EXPECT_EQ(headless::soundCalls(), kClosingSound);
        EXPECT_TRUE(devicesHeldDuringSound);
        EXPECT_TRUE(threadRunningDuringSound);
        EXPECT_FALSE(windowShownDuringSound);
        EXPECT_FALSE(cuesOpenDuringSound) << "the round sounds end before the closing sound";
        EXPECT_EQ(g_running.load(), 0);
        EXPECT_FALSE(g_frameThread.joinable());
        EXPECT_EQ(g_display, nullptr);
        EXPECT_EQ(g_keyboard, nullptr);
        // Exactly one: a second release of the same device would count 2 and fail.
        EXPECT_EQ(headless::displayReleases(), 1u);
        EXPECT_EQ(headless::keyboardReleases(), 1u);
        EXPECT_FALSE(headless::windowExists());
        EXPECT_TRUE(headless::cursorVisible());
    }
}

// The closing sound is waited for three seconds at most; a second close
// request while it plays ends the wait at once.
TEST_F(StartUpTest, TheClosingSoundHoldsTheQuitThreeSecondsAtMost) {
    struct Case {
        const char* what;
        uint64_t soundMilliseconds;
        bool secondClose;
        uint64_t waitedAtLeast;
        uint64_t waitedAtMost;
    };
    // With the limit at 3000 ms, a 1200 ms sound is waited out in full and a 120000 ms one is cut
    // at 3000. The extra 100 ms in each upper bound leaves room for the frame thread's last frame.
    const Case cases[] = {
        {"a short sound plays to its end", 1200, false, 1200, 1300},
        {"a two-minute sound is cut after three seconds", 120000, false, 3000, 3100},
        {"a second close request cuts it at once", 120000, true, 0, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        headless::setSoundLength(c.soundMilliseconds);
        ASSERT_TRUE(startUp());
        uint64_t soundStarted = 0;
        headless::onSoundCall([&](const std::string& call) {
            if (call != "play delay.wav") return;
            soundStarted = headless::virtualMilliseconds();
            // Queued from inside the play call, when the first request has already been taken, so
            // it is waiting as soon as the wait begins.
            if (c.secondClose) headless::injectWindowEvent(platform::WindowEvent::closeRequested);
        });
        headless::injectWindowEvent(platform::WindowEvent::closeRequested);
        runMessageLoop();
        headless::onSoundCall(nullptr);
        // The frame thread's last frame adds a blank or two to the clock.
        const uint64_t waited = headless::virtualMilliseconds() - soundStarted;
        // The lower bound catches a sound cut short, the upper one a wait that overruns. Both
        // count from the play call, not from the close request.
        EXPECT_GE(waited, c.waitedAtLeast);
        EXPECT_LE(waited, c.waitedAtMost);
        EXPECT_EQ(headless::soundCalls(), kClosingSound);
        EXPECT_FALSE(g_frameThread.joinable());
        EXPECT_FALSE(headless::windowExists());
    }
}

// Started away from its data, the game reads the title picture, palette and
// sound from the data folder.
TEST_F(StartUpTest, TheDataFilesComeFromTheDataFolder) {
    TempDir elsewhere;
    ASSERT_TRUE(elsewhere.ok());
    // SetUp does not touch g_filePlaces, so the test keeps a copy and puts it back at the end for
    // the tests that follow.
    const FilePlaces previous = g_filePlaces;
    for (bool placed : {false, true}) {
        SCOPED_TRACE(placed ? "data folder set" : "current folder, empty");
        TearDown();
        SetUp();
        g_filePlaces = FilePlaces{};
        if (placed) std::snprintf(g_filePlaces.dataFolder, sizeof g_filePlaces.dataFolder, "%s", BRASK_DATA_DIR);
        ASSERT_TRUE(startUp());
        ASSERT_NE(g_titlePicture, nullptr);
        // A missing file still gives a Picture object; only its pixels are null. That is why the
        // pointer is asserted in both passes and the pixels follow placed.
        EXPECT_EQ(g_titlePicture->pixels != nullptr, placed);
        // The generated title's colours are not the built-in default palette.
        Palette* fallback = loadPalette(nullptr);
        // Loaded without a file name, this is the built-in palette to compare with. It belongs to
        // the test, which deletes it below.
        ASSERT_NE(fallback, nullptr);
        EXPECT_EQ(std::memcmp(g_display->palette->entries, fallback->entries, sizeof fallback->entries) != 0, placed);
        delete fallback;
        headless::injectWindowEvent(platform::WindowEvent::closeRequested);
        runMessageLoop();
        const std::string sound = placed ? std::string("play ") + BRASK_DATA_DIR + "/delay.wav" : "play delay.wav";
        // The parentheses keep the macro from splitting its arguments at the comma inside the
        // braces.
        EXPECT_EQ(headless::soundCalls(), (std::vector<std::string>{"stop", sound}));
    }
    g_filePlaces = previous;
}

TEST_F(StartUpTest, FocusEventsReachTheGameThroughTheMessageLoop) {
    ASSERT_TRUE(startUp());
    // Queued ahead of the close request, so the loop meets it before it ends.
    headless::injectWindowEvent(platform::WindowEvent::focusLost);
    headless::injectWindowEvent(platform::WindowEvent::closeRequested);
    runMessageLoop();
    EXPECT_FALSE(headless::highPriority());
}

// The statuses are 2 for a refused command line, 1 for a start that failed and 0 for a run the
// player closed.
TEST_F(StartUpTest, TheExitStatusTellsHowTheRunEnded) {

    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run({"brask", "--bogus"}), 2);
    const std::string refusal = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(refusal.find("--bogus"), std::string::npos);
    // --window was not on the command line, so finding it shows that the refusal also names the
    // valid options.
    EXPECT_NE(refusal.find("--window"), std::string::npos);

    // runGame makes its own window, so the fixture's goes first.
    platform::windowDestroy();
    headless::failWindowCreate(true);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run({"brask"}), 1);
    // The platform's own reason comes with it.
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("window: window creation made to fail"), std::string::npos);
    headless::failWindowCreate(false);

    // A device that cannot be set up is no success: its text and code.
    headless::failKeyboardStep(platform::KeyboardStep::acquire, -42);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run({"brask", "--window"}), 1);
    const std::string failure = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(failure.find("Could not acquire Keyboard"), std::string::npos) << failure;
    EXPECT_NE(failure.find("-42"), std::string::npos) << failure;
    EXPECT_TRUE(headless::windowOptions().windowed);
    EXPECT_FALSE(headless::windowExists());
    // Nothing in this test empties the list between runs, so a single pair also shows that the two
    // runs before this one made no sound.
    EXPECT_EQ(headless::soundCalls(), kClosingSound);
    headless::failKeyboardStep(platform::KeyboardStep::acquire, platform::kOk);

    TearDown();
    SetUp();
    platform::windowDestroy();
    // Queued before the run, so the game closes once its message loop starts; otherwise run()
    // would not return.
    headless::injectWindowEvent(platform::WindowEvent::closeRequested);
    EXPECT_EQ(run({"brask"}), 0);
    EXPECT_FALSE(headless::windowOptions().windowed);
}

// A joined game's seats are the host's: its own phone server stays off even
// when its settings say phones are on, while a game of its own starts it.
TEST_F(StartUpTest, AJoinedGameStartsNoPhoneServerOfItsOwn) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the game reads it. It stays in gameFolder for both halves of the test.
    std::ofstream("brask.conf") << "phones = on\n";

    platform::windowDestroy();
    headless::injectWindowEvent(platform::WindowEvent::closeRequested);
    EXPECT_EQ(run({"brask"}), 0);
    // The control: the setting does start a server here, so the 0 in the second half cannot come
    // from a setting that was not read.
    EXPECT_EQ(headless::phoneServerStarts(), 1);

    TearDown();
    SetUp();
    // A host on loopback, on a port nobody else holds.
    NetLink host;
    std::string failure;
    uint16_t port = 0;
    // The first port tried lies between 30000 and 49999: a random 45123 gives 5123 after the
    // remainder, so port 35123. Each port that cannot be had moves on to the next, until startHost
    // succeeds and sets port.
    for (uint16_t tried = static_cast<uint16_t>(30000 + platform::netRandom() % 20000); port == 0; ++tried)
        if (host.startHost(tried, failure)) port = tried;
    platform::windowDestroy();
    headless::injectWindowEvent(platform::WindowEvent::closeRequested);
    ::testing::internal::CaptureStdout();
    const int status = run({"brask", "--join", "127.0.0.1:" + std::to_string(port), codeText(host.code)});
    const std::string said = ::testing::internal::GetCapturedStdout();
    // SetUp does not clear this flag, so it is put back before the checks, or later tests would
    // run as a joined game.
    g_joinedGame = false;
    EXPECT_EQ(status, 0);
    // Proves that the game really joined; without it, a join that failed early would also leave
    // the server count at 0.
    EXPECT_NE(said.find("as machine 2"), std::string::npos) << said;
    EXPECT_EQ(headless::phoneServerStarts(), 0);
}
