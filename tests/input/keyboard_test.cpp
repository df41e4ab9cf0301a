/*
 * Drives Keyboard on the headless platform and checks what its handler is given in a poll: which
 * keys are held and which have just gone down. The tests script raw reads or post key and pad
 * events, call poll(), then look through the KeyState copies that the recording handlers pushed
 * into file-level vectors. Those vectors and g_under are shared by the whole file, so they have to
 * be cleared between runs. Later tests cover lost input, failing set-up steps and how often the
 * source is released.
 */
#include "input/keyboard.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/headless/headless.h"

namespace {

// Key codes serve as indices: held[kA] is 0x80 while the key is down and 0 while it is up.
constexpr int kA = 0x1E;
constexpr int kB = 0x30;

// What each handler call saw, in order.
std::vector<KeyState> g_seenByFirst;
std::vector<KeyState> g_seenBySecond;
// Lets recordFirstThenSwap reach the fixture's keyboard, since a handler is passed nothing but the
// key state. It is null outside a running KeyboardTest.
Keyboard* g_under = nullptr;

// push_back copies the state, so an entry keeps what its own poll showed, whatever later polls do.
void recordFirst(const KeyState& keys) { g_seenByFirst.push_back(keys); }
void recordSecond(const KeyState& keys) { g_seenBySecond.push_back(keys); }
// Replaces itself from inside its own call, while poll() is still running. It needs g_under to be
// set.
void recordFirstThenSwap(const KeyState& keys) {
    g_seenByFirst.push_back(keys);
    g_under->install(recordSecond);
}

class KeyboardTest : public ::testing::Test {
protected:
    Keyboard keyboard;

    void SetUp() override {
        headless::reset();
        g_seenByFirst.clear();
        g_seenBySecond.clear();
        g_under = &keyboard;
        keyboard.setUp();
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a keyboard
        // that did not open.
        ASSERT_EQ(keyboard.lastResult, platform::kOk);
    }
    // The keyboard is a member and dies with the fixture, so the pointer must not outlive the
    // test.
    void TearDown() override { g_under = nullptr; }
};

// The rule behind the rows: a key is pressed in poll i if read i has it down and read i-1 did not,
// with the key counted as up before the first read. Down {1,0,1} thus gives pressed {1,0,1}.
TEST_F(KeyboardTest, EdgesFollowTheReadsOfConsecutivePolls) {
    // Each poll works on its read alone: what the platform makes of a tap is
    // its own affair (see the next test).
    struct Case {
        const char* name;
        std::vector<bool> down;     // key A in each read
        std::vector<bool> pressed;  // reported to the handler in each poll
    };
    const Case cases[] = {
        {"held over many polls", {true, true, true, true, true}, {true, false, false, false, false}},
        {"released and pressed between polls", {false, true, true, true}, {false, true, false, false}},
        {"pressed again after a poll saw it up", {true, false, true}, {true, false, true}},
        {"never down in a read", {false, false, false}, {false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A row gets a fresh platform and a Keyboard of its own; otherwise the held state and read
        // count left by the row before would shift its edges.
        headless::reset();
        g_seenByFirst.clear();
        Keyboard k;
        k.setUp();
        const std::vector<bool> down = c.down;
        // The script is asked by read number, counted from 0 after the reset, so setUp() must not
        // read. at() throws if the polls make more reads than the row lists. The lambda sets the
        // byte but never clears it, so an up read relies on the state arriving zeroed.
        headless::setKeyScript([down](uint64_t read, uint8_t state[256]) {
            if (down.at(read)) state[kA] = 0x80;
        });
        k.install(recordFirst);
        for (size_t i = 0; i < c.down.size(); ++i) k.poll();
        // One handler call per poll, also when nothing is down. The assert also keeps the indexing
        // below in range.
        ASSERT_EQ(g_seenByFirst.size(), c.down.size());
        for (size_t i = 0; i < c.down.size(); ++i) {
            EXPECT_EQ(isPressed(g_seenByFirst[i], kA), c.pressed[i]) << "poll " << i;
            EXPECT_EQ(g_seenByFirst[i].held[kA], c.down[i] ? 0x80 : 0) << "poll " << i;
        }
    }
}

// The platform keyboard latches a key that went down: a tap between two polls
// is pressed in the next one and up in the one after.
TEST_F(KeyboardTest, ATapBetweenTwoPollsIsReportedOnce) {
    struct Case {
        const char* name;
        std::vector<const char*> before;  // before each poll: + key A down, - key A up
        std::vector<bool> pressed;
        std::vector<bool> held;
    };
    // In the third row the second tap is latched as down again, so polls 0 and 1 both read the key
    // down: held twice, pressed once. Poll 2 sees it up, which makes the tap before poll 3 a new
    // press.
    const Case cases[] = {
        {"tap", {"+-", "", ""}, {true, false, false}, {true, false, false}},
        {"two taps between the same polls", {"+-+-", ""}, {true, false}, {true, false}},
        {"taps between successive polls", {"+-", "+-", "", "+-"}, {true, false, false, true}, {true, true, false, true}},
        {"held, then let go", {"+", "", "-", ""}, {true, false, false, false}, {true, true, false, false}},
        {"let go and tapped again while held", {"+", "-+-", ""}, {true, false, false}, {true, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headless::reset();
        g_seenByFirst.clear();
        Keyboard k;
        k.setUp();
        k.install(recordFirst);
        // One string goes with one poll; an empty one still polls, with no new events before it.
        for (const char* events : c.before) {
            for (const char* e = events; *e != '\0'; ++e) {
                if (*e == '+') headless::keyDown(kA);
                if (*e == '-') headless::keyUp(kA);
            }
            k.poll();
        }
        // held is read with the same index, so a new row needs its three lists equally long.
        ASSERT_EQ(g_seenByFirst.size(), c.pressed.size());
        for (size_t i = 0; i < c.pressed.size(); ++i) {
            EXPECT_EQ(isPressed(g_seenByFirst[i], kA), c.pressed[i]) << "poll " << i;
            EXPECT_EQ(g_seenByFirst[i].held[kA], c.held[i] ? 0x80 : 0) << "poll " << i;
        }
    }
}

TEST_F(KeyboardTest, KeysDownBeforeTheSamePollArriveTogether) {
    keyboard.install(recordFirst);
    // A poll with nothing down comes first, so the presses below are edges against a poll that saw
    // both keys up. The state to check is therefore entry 1.
    keyboard.poll();
    headless::keyDown(kA);
    headless::keyDown(kB);
    keyboard.poll();
    ASSERT_EQ(g_seenByFirst.size(), 2u);
    const KeyState& keys = g_seenByFirst[1];
    EXPECT_TRUE(isPressed(keys, kA));
    EXPECT_TRUE(isPressed(keys, kB));
    int pressedCount = 0;
    // Counts over the whole array, so a stray press under a third code fails the test too.
    for (uint8_t b : keys.pressed) pressedCount += (b & 0x80) != 0;
    EXPECT_EQ(pressedCount, 2);
}

TEST_F(KeyboardTest, PadInputsArePressedOncePerPressAndHeldWhileDown) {
    // Codes of the second pad start one block of kPadInputs after those of the first.
    constexpr int kPad2A = platform::kPadCodeBase + platform::kPadInputs + platform::padInput::a;
    keyboard.install(recordFirst);
    headless::padDown(kPad2A);
    headless::keyDown(kA);
    keyboard.poll();  // the pad and the keyboard come from one poll
    keyboard.poll();
    headless::padUp(kPad2A);
    keyboard.poll();
    headless::padDown(kPad2A);
    keyboard.poll();
    ASSERT_EQ(g_seenByFirst.size(), 4u);
    const bool pressed[] = {true, false, false, true};
    const bool held[] = {true, true, false, true};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(isPressed(g_seenByFirst[i], kPad2A), pressed[i]) << "poll " << i;
        EXPECT_EQ(g_seenByFirst[i].held[kPad2A], held[i] ? 0x80 : 0) << "poll " << i;
    }
    EXPECT_TRUE(isPressed(g_seenByFirst[0], kA));
    // Four polls make four pad reads, counted from the fixture's reset: one a poll and none from
    // setUp().
    EXPECT_EQ(headless::padReads(), 4u);
}

TEST_F(KeyboardTest, AnUnpluggedPadReadsAsUpAndIsPressedAgainWhenBack) {
    constexpr int kPad1Left = platform::kPadCodeBase + platform::padInput::left;
    keyboard.install(recordFirst);
    // No padUp follows, so the press in the third poll comes from plugging the pad back in alone.
    headless::padDown(kPad1Left);
    keyboard.poll();
    headless::padPlugged(1, false);
    keyboard.poll();
    headless::padPlugged(1, true);
    keyboard.poll();
    ASSERT_EQ(g_seenByFirst.size(), 3u);
    EXPECT_TRUE(isPressed(g_seenByFirst[0], kPad1Left));
    EXPECT_EQ(g_seenByFirst[1].held[kPad1Left], 0);
    EXPECT_TRUE(isPressed(g_seenByFirst[2], kPad1Left));
}

// The first poll reports to nobody but still records kA as held, so the handler installed
// afterwards sees it held and not newly pressed.
TEST_F(KeyboardTest, PollsWithoutHandlerStillTrackHeldKeys) {
    headless::keyDown(kA);
    keyboard.poll();
    keyboard.install(recordFirst);
    keyboard.poll();
    ASSERT_EQ(g_seenByFirst.size(), 1u);
    EXPECT_FALSE(isPressed(g_seenByFirst[0], kA));
    EXPECT_EQ(g_seenByFirst[0].held[kA], 0x80);
}

TEST_F(KeyboardTest, SwappedHandlerRunsFromTheNextPollWithItsOwnPresses) {
    keyboard.install(recordFirstThenSwap);
    headless::keyDown(kA);
    keyboard.poll();
    EXPECT_EQ(g_seenByFirst.size(), 1u);
    EXPECT_TRUE(g_seenBySecond.empty());
    // kA is still down here. Its press went to the first handler in the poll before, so the second
    // one must be told of kB alone.
    headless::keyDown(kB);
    keyboard.poll();
    EXPECT_EQ(g_seenByFirst.size(), 1u);
    ASSERT_EQ(g_seenBySecond.size(), 1u);
    EXPECT_FALSE(isPressed(g_seenBySecond[0], kA));
    EXPECT_TRUE(isPressed(g_seenBySecond[0], kB));
}

TEST_F(KeyboardTest, LostInputIsReacquiredAndReadAgainInTheSamePoll) {
    keyboard.install(recordFirst);
    headless::keyDown(kA);
    headless::loseInput();
    const uint64_t reads = headless::keyboardReads();
    keyboard.poll();
    // The first read reports the loss, then comes the reacquire, then a second read whose result
    // the handler gets.
    EXPECT_EQ(headless::keyboardReads(), reads + 2);
    EXPECT_EQ(headless::keyboardAcquires(), 1u);
    EXPECT_EQ(keyboard.lastResult, platform::kOk);
    ASSERT_EQ(g_seenByFirst.size(), 1u);
    EXPECT_TRUE(isPressed(g_seenByFirst[0], kA));
}

TEST_F(KeyboardTest, FailedReacquireStillCallsHandlerAndIsNotRetriedByLaterPolls) {
    keyboard.install(recordFirst);
    // Set after the fixture's setUp(), whose own acquire step has to succeed.
    headless::failKeyboardStep(platform::KeyboardStep::acquire, platform::kFailed);
    headless::keyDown(kA);
    headless::loseInput();
    const uint64_t reads = headless::keyboardReads();
    keyboard.poll();
    EXPECT_EQ(headless::keyboardReads(), reads + 2);
    // The result kept is that of the second read, not the kFailed of the acquire between the two
    // reads.
    EXPECT_EQ(keyboard.lastResult, platform::kNotAcquired);
    keyboard.poll();  // not acquired, but no input-lost report: no retry
    EXPECT_EQ(headless::keyboardReads(), reads + 3);
    EXPECT_EQ(headless::keyboardAcquires(), 1u);
    ASSERT_EQ(g_seenByFirst.size(), 2u);
    // The key is down on the platform, but a read that failed counts as nothing pressed.
    EXPECT_FALSE(isPressed(g_seenByFirst[0], kA));
    EXPECT_FALSE(isPressed(g_seenByFirst[1], kA));
}

TEST_F(KeyboardTest, SetUpStopsAtTheFirstFailingStepWithItsText) {
    struct Case {
        platform::KeyboardStep step;
        const char* text;
        // Includes the failing step itself, so the rows follow the order of the steps: 1 to 5.
        size_t stepsRun;
    };
    const Case cases[] = {
        {platform::KeyboardStep::createInput, "Could not create Direct Input Object", 1},
        {platform::KeyboardStep::openDevice, "Could not open Keyboard Device", 2},
        {platform::KeyboardStep::setDataFormat, "Could not set Data Format", 3},
        {platform::KeyboardStep::setCooperativeLevel, "Could not set Cooperat. Level for Keyboard", 4},
        {platform::KeyboardStep::acquire, "Could not acquire Keyboard", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        headless::reset();
        headless::failKeyboardStep(c.step, -77);
        Keyboard k;
        k.setUp();
        EXPECT_STREQ(k.statusText, c.text);
        EXPECT_EQ(k.lastResult, -77);
        // Set even though a step failed: it tells that setUp() ran, not that it succeeded.
        EXPECT_EQ(k.setUpDone, 1);
        EXPECT_EQ(headless::keyboardStepsRun().size(), c.stepsRun);
        EXPECT_EQ(headless::keyboardStepsRun().back(), c.step);
    }
}

// Uses no fixture, because a second Keyboard would add its own releases to the counts.
TEST(KeyboardLifetime, ReleasesTheSourceOnceAndSetUpAgainReleasesFirst) {
    headless::reset();
    {
        Keyboard k;
        k.setUp();
        k.setUp();
        // The second setUp() gave back the first source before it took a new one, which is still
        // held.
        EXPECT_EQ(headless::keyboardReleases(), 1u);
        EXPECT_TRUE(headless::keyboardHeld());
        k.release();
        k.release();
        // The second release() finds nothing to give back, so the two calls add one.
        EXPECT_EQ(headless::keyboardReleases(), 2u);
        EXPECT_FALSE(headless::keyboardHeld());
    }
    // The destructor after an explicit release() adds nothing either.
    EXPECT_EQ(headless::keyboardReleases(), 2u);

    headless::reset();
    // With the first step failing there is no source to hold, so destruction must not count a
    // release.
    headless::failKeyboardStep(platform::KeyboardStep::createInput, platform::kFailed);
    { Keyboard nothingHeld; nothingHeld.setUp(); }
    EXPECT_EQ(headless::keyboardReleases(), 0u);
}

}  // namespace
