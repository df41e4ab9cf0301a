/*
 * Drives the key check screen through the headless keyboard and reads the result back from the
 * drawn text. A test sets up the seats, opens the screen from the setup with TAB, then changes
 * which keys are down and polls; the poll is what makes the screen notice and redraw. The
 * fixture's helpers compare a table field or the two counters with what should be there, colour
 * included. Seats are indexed from 0 in the code and numbered from 1 on the screen, and the table
 * rows are packed, so a row number is not a seat number.
 */
#include "screens/key_check.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "input/key_names.h"
#include "screens/setup_screen.h"
#include "support/colour_vision.h"
#include "support/setup_fixture.h"
#include "support/temp_dir.h"

namespace {

constexpr int32_t kTableX = 170;
// Rows are 20 pixels apart from 380 down, so the fourth row, row 3, is at 440.
int32_t rowY(int row) { return 380 + 20 * row; }

class KeyCheckTest : public SetupFixture {
protected:
    // A failed assertion here ends this helper but not the test that called it.
    void open() {
        showSetup();
        press({key::tab});
        ASSERT_EQ(handler(), &keyCheckKeys);
    }
    // Pads on the left up to width and never cuts to it; the buffer holds at most 31 characters.
    static std::string rightAligned(const char* text, int width) {
        char field[32];
        std::snprintf(field, sizeof field, "%*s", width, text);
        return field;
    }
    // The palette entry the display picks for dim text. It is read between beginText and endText,
    // while that colour is the current one.
    static uint8_t dimEntry() {
        g_display->beginText(0, kDimTextColour);
        const uint8_t entry = g_display->textColor;
        g_display->endText();
        return entry;
    }
    // One key field of a table row, lit in the seat's colour or dim.
    ::testing::AssertionResult keyShown(int row, bool right, int seatIndex, bool lit) {
        const Player& player = seat(seatIndex);
        const int32_t code = right ? player.rightKey : player.leftKey;
        // Both fields are 13 cells wide: the left key fills columns 19 to 31 and the right key 33
        // to 45, so they end under the last letters of their headings.
        const int32_t x = kTableX + (right ? 33 : 19) * g_display->textCellWidth();
        const ColouredCells colour = {0, 13, lit ? player.shownColor() : dimEntry()};
        return shows(x, rowY(row), rightAligned(g_keyNames.nameOf(code), 13), 13, colour);
    }
    ::testing::AssertionResult countsShown(int heldNow, int most) {
        const std::string now = "HELD NOW " + std::to_string(heldNow);
        const std::string most_ = "MOST AT ONCE " + std::to_string(most);
        if (!shows(260, 190, now, 30)) return ::testing::AssertionFailure() << "not shown: " << now;
        if (!shows(260, 210, most_, 30)) return ::testing::AssertionFailure() << "not shown: " << most_;
        return ::testing::AssertionSuccess();
    }
};

}  // namespace

// Seats 1, 2 and 6 play at the keyboard, seat 4 is a computer player and
// seat 3 sits out: only the three at the keyboard are listed.
TEST_F(KeyCheckTest, TabShowsEveryActiveHumanSeatWithItsKeys) {
    // Seat 3 drops out as inactive and seat 4, though active, as a computer, so both reasons for
    // leaving a seat out are covered.
    seat(2).active = 0;
    seat(3).active = 1;
    seat(3).human = 0;
    seat(5).active = 1;
    open();
    EXPECT_EQ(g_screen, 0);
    struct Line {
        int32_t x, y;
        const char* text;
        int32_t width;
    };
    const Line lines[] = {
        {260, 100, "          KEY CHECK", 19},
        {260, 150, "ESC           -    SETUP", 30},
        {260, 250, "HOLD ALL YOUR KEYS TOGETHER.", 50},
        {260, 270, "A KEY THAT STAYS DARK WHILE YOU HOLD IT", 50},
        {260, 290, "CANNOT BE SEEN WITH THE OTHERS: CHOOSE ANOTHER.", 50},
        {kTableX, 340, "##  Player Name         Left Key     Right Key", 46},
        {kTableX, rowY(3), "", 46},
    };
    for (const Line& line : lines) EXPECT_TRUE(shows(line.x, line.y, line.text, line.width)) << line.text;
    // Number, then the name in the seat's colour.
    seat(5).color = 253;
    // Opened again so that the table is drawn with the new colour.
    open();
    const std::pair<int, const char*> rows[] = {{0, " 1     Player 1"}, {1, " 2     Player 2"}, {5, " 6     Player 6"}};
    for (int row = 0; row < 3; ++row) {
        const auto& [s, text] = rows[row];
        // The name field is 11 cells from column 4, after the number and two blanks.
        const ColouredCells name = {4, 11, seat(s).shownColor()};
        EXPECT_TRUE(shows(kTableX, rowY(row), text, 19, name)) << text;
    }
    EXPECT_TRUE(keyShown(0, false, 0, false));
    EXPECT_TRUE(keyShown(1, true, 1, false));
    // Row 2 belongs to seat index 5, as the seats left out take no row.
    EXPECT_TRUE(keyShown(2, false, 5, false));
    EXPECT_TRUE(keyShown(2, true, 5, false));
    // The TAB that opened the screen is not counted.
    EXPECT_TRUE(countsShown(0, 0));
    // Unlit keys are dim: well darker than the text, and still there to read.
    const auto onBlack = [](uint8_t index) {
        // Goes through the palette on show, so the contrast is that of the real colours and not of
        // the entry numbers.
        const PaletteEntry& e = g_display->shownPalette().entries[index];
        return vision::contrastRatio({e.red, e.green, e.blue}, {0, 0, 0});
    };
    g_display->beginText(0, kTextColour);
    const uint8_t text = g_display->textColor;
    g_display->endText();
    // Dim text must stay under three quarters of the normal contrast: were the text white, at 21
    // to 1, the limit would be 15.75. The floor of 2 to 1 below keeps it readable.
    EXPECT_LT(onBlack(dimEntry()), 0.75 * onBlack(text));
    EXPECT_GE(onBlack(dimEntry()), 2.0);
}

// Keys held as the screen opens count, and light, only once pressed here.
TEST_F(KeyCheckTest, CountsFromTheFirstKeyPressedOnTheScreen) {
    showSetup();
    // Held, where open() uses press(), so that TAB is still down when the screen appears.
    hold(key::tab);
    ASSERT_EQ(handler(), &keyCheckKeys);
    hold(seat(0).leftKey);
    EXPECT_TRUE(countsShown(1, 1)) << "TAB, still down, counted";
    EXPECT_TRUE(keyShown(0, false, 0, true));
    // TAB was never counted, so letting it go must not take one off the count.
    headless::keyUp(key::tab);
    g_keyboard->poll();
    EXPECT_TRUE(countsShown(1, 1));
    // Let go and pressed again, TAB is one of the keys held at once.
    hold(key::tab);
    EXPECT_TRUE(countsShown(2, 2));
    headless::releaseAllKeys();
    g_keyboard->poll();
    // The highest count outlives the keys that made it.
    EXPECT_TRUE(countsShown(0, 2));
    EXPECT_TRUE(keyShown(0, false, 0, false));
}

TEST_F(KeyCheckTest, NoSeatAtTheKeyboardIsSaidSo) {
    // One of the two seats goes to the computer and the other sits out, which leaves the table
    // without a row.
    seat(0).human = 0;
    seat(1).active = 0;
    open();
    EXPECT_TRUE(shows(kTableX, rowY(0), "NO ACTIVE HUMAN PLAYERS", 46));
}

// All ten seats at the keyboard: of their twenty keys exactly the held ones
// are lit, and the counts follow.
TEST_F(KeyCheckTest, LightsExactlyTheHeldKeysOfTwentyAndCountsThem) {
    for (int s = 0; s < kSeatCount; ++s) seat(s).active = 1;
    open();
    std::vector<int32_t> all;
    for (int s = 0; s < kSeatCount; ++s) {
        all.push_back(seat(s).leftKey);
        all.push_back(seat(s).rightKey);
    }
    // The keys down in one step, and the highest count expected by then.
    struct Step {
        const char* what;
        std::vector<int32_t> held;
        int most;
    };
    // The order matters: the screen stays open, so the 20 reached in the first step remains the
    // highest count through the smaller ones.
    const Step steps[] = {
        {"all twenty", all, 20},
        {"seven left keys", {seat(0).leftKey, seat(1).leftKey, seat(2).leftKey, seat(3).leftKey, seat(4).leftKey,
                             seat(5).leftKey, seat(6).leftKey}, 20},
        {"none", {}, 20},
        {"seat 10's pair and one key no seat uses", {seat(9).leftKey, seat(9).rightKey, testkey::x}, 20},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Releases and new presses reach the screen in one poll, so keys held in two steps running
        // must stay lit and the others must change together.
        headless::releaseAllKeys();
        for (int32_t code : step.held) headless::keyDown(code);
        g_keyboard->poll();
        const std::set<int32_t> held(step.held.begin(), step.held.end());
        for (int s = 0; s < kSeatCount; ++s) {
            EXPECT_TRUE(keyShown(s, false, s, held.count(seat(s).leftKey) != 0)) << "seat " << s + 1 << " left";
            EXPECT_TRUE(keyShown(s, true, s, held.count(seat(s).rightKey) != 0)) << "seat " << s + 1 << " right";
        }
        // Keys that belong to no seat count as well: the last step lights two fields but shows 3
        // held. The list must hold no key twice, or its size would be more than the keys down.
        EXPECT_TRUE(countsShown(static_cast<int>(step.held.size()), step.most));
    }
}

TEST_F(KeyCheckTest, DrawsOnlyWhenAKeyGoesDownOrUp) {
    open();
    // The checks below are relative to this, as opening the screen has already presented frames.
    const uint64_t presents = headless::presents();
    g_keyboard->poll();
    g_keyboard->poll();
    EXPECT_EQ(headless::presents(), presents);
    hold(seat(1).leftKey);
    EXPECT_EQ(headless::presents(), presents + 1);
    g_keyboard->poll();
    // A key that merely stays down causes no further drawing.
    EXPECT_EQ(headless::presents(), presents + 1);
    EXPECT_TRUE(keyShown(1, false, 1, true));
    headless::releaseAllKeys();
    g_keyboard->poll();
    EXPECT_EQ(headless::presents(), presents + 2);
    EXPECT_TRUE(keyShown(1, false, 1, false));
}

// Every key of the other screens and of a round, pressed here, only lights:
// no dialog, no speed, no save or load, no score reset, no turn, no round.
TEST_F(KeyCheckTest, ItsKeysReachNoOtherHandler) {
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    // Not zero, so that a score reset would show.
    seat(0).totalScore = 7;
    open();
    // The keys of an inner list go down in the same poll, which is how combinations such as
    // SHIFT+F1 are made. ESC is left out because it leaves the screen; it is tried at the end.
    const std::vector<std::vector<int32_t>> polls = {
        {key::f1}, {key::f10}, {key::returnKey}, {key::space}, {testkey::digit7}, {key::up},
        {key::leftShift, key::f1}, {key::leftControl, key::f2}, {key::leftAlt, key::rightAlt},
        {seat(0).leftKey, seat(1).rightKey}, {key::pause}, {key::tab}, {key::f4}, {key::f3},
    };
    const int32_t directions[2] = {seat(0).direction, seat(1).direction};
    for (const auto& poll : polls) {
        for (int32_t code : poll) headless::keyDown(code);
        g_keyboard->poll();
        // Without this release and its own poll, keys would run on into the next entry and form
        // combinations not meant.
        headless::releaseAllKeys();
        g_keyboard->poll();
    }
    EXPECT_EQ(handler(), &keyCheckKeys);
    EXPECT_EQ(g_speed, 2);
    EXPECT_EQ(g_waitStates, 0);
    EXPECT_EQ(g_playEnabled.load(), 0);
    EXPECT_EQ(seat(0).totalScore, 7);
    EXPECT_EQ(seat(0).direction, directions[0]);
    EXPECT_EQ(seat(1).direction, directions[1]);
    // A save would have left a file in the temporary folder.
    EXPECT_TRUE(dir.entries().empty());
    EXPECT_TRUE(shows(260, 100, "          KEY CHECK", 19));

    // The one key that does act here leads back to the setup, which also shows that the keyboard
    // was being listened to all along.
    press({key::escape});
    EXPECT_EQ(handler(), &setupKeys);
    EXPECT_TRUE(shows(260, 100, "            SETUP", 17));
}
