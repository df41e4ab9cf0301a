#include "screens/player_setup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "game/computer_level.h"
#include "game/record_image.h"
#include "input/key_names.h"
#include "screens/setup_screen.h"
#include "support/setup_fixture.h"
#include "video/seat_colours.h"

namespace {

using Image = std::array<uint8_t, kRecordImageSize>;

Image imageOf(const Player& player) {
    Image image{};
    writeRecordImage(player, image.data());
    return image;
}

std::string nameLine(const std::string& name) { return "F3        -    Player Name  : `" + name + "`"; }
std::string leftKeyLine(const std::string& key) { return "F4        -    Left Key     : `" + key + "`"; }
std::string rightKeyLine(const std::string& key) { return "F5        -    Right Key    : `" + key + "`"; }

class PlayerSetupTest : public SetupFixture {
protected:
    // Opens the dialog the way a player does: setup screen, then the seat's
    // function key.
    void open(int index) {
        showSetup();
        press({key::f1 + index});
        ASSERT_EQ(handler(), &playerSetupKeys);
        ASSERT_EQ(g_editSeat, index);
    }
    int32_t outlinePixels(uint8_t colour) {
        int32_t count = 0;
        for (int32_t x = 30; x <= 770; ++x) count += (shownPixel(x, 30) == colour) + (shownPixel(x, 570) == colour);
        for (int32_t y = 31; y < 570; ++y) count += (shownPixel(30, y) == colour) + (shownPixel(770, y) == colour);
        return count;
    }
};

TEST_F(PlayerSetupTest, OpeningDrawsEveryLineAndTheColourFrame) {
    seat(2).color = 253;
    open(2);
    EXPECT_EQ(g_screen, 0);
    struct Line {
        int32_t y;
        std::string text;
        int32_t width;
    };
    const Line lines[] = {
        {100, "Player Setup", 30},
        {120, "Setting up Player Nr.  3", 40},
        {200, "F1 Toggle -    INACTIVE", 40},
        {220, "F2        -    Reset Player", 50},
        {240, nameLine("Player 3"), 75},
        {260, leftKeyLine("V"), 75},
        {280, rightKeyLine("B"), 75},
        {300, "F6        -    Color", 40},
        {320, "F7        -    Reset Scores", 40},
        {360, "", 50},  // the level line, a computer seat's only
        {400, "RETURN OK  -  ESCAPE CANCEL", 50},
    };
    for (const Line& line : lines) EXPECT_TRUE(shows(200, line.y, line.text, line.width));
    EXPECT_EQ(outlinePixels(253), 2560);
    // The function key that opened the dialog did not toggle the seat.
    EXPECT_EQ(seat(2).active, 0);
}

TEST_F(PlayerSetupTest, F6TwiceAndReturnGiveColour252) {
    seat(2).color = 250;
    open(2);
    press({key::f6});
    EXPECT_EQ(outlinePixels(251), 2560);
    press({key::f6});
    EXPECT_EQ(outlinePixels(252), 2560);  // repainted on a cleared buffer
    press({key::returnKey});
    EXPECT_EQ(seat(2).color, 252);
    EXPECT_EQ(handler(), &setupKeys);
}

// The lines of the name and the keys reach across the frame's right side;
// redrawn alone, they leave the frame whole.
TEST_F(PlayerSetupTest, RedrawingOneLineLeavesTheColourFrameWhole) {
    seat(0).color = 251;
    open(0);
    const std::vector<std::vector<int32_t>> steps = {
        {key::f4}, {testkey::x}, {key::f5}, {testkey::b}, {key::f3}, {testkey::a}, {key::backspace}, {key::f1},
    };
    for (const std::vector<int32_t>& step : steps) {
        SCOPED_TRACE(step[0]);
        for (int32_t code : step) headless::keyDown(code);
        g_keyboard->poll();
        headless::releaseAllKeys();
        g_keyboard->poll();
        EXPECT_EQ(outlinePixels(251), 2560);
    }
    EXPECT_EQ(handler(), &nameEditKeys);
}

// Colour 0, from a save file, would be a frame nobody sees: it is drawn in 250.
TEST_F(PlayerSetupTest, ColourZeroIsShownIn250) {
    seat(6).color = 0;
    open(6);
    EXPECT_EQ(outlinePixels(250), 2560);
    press({key::returnKey});
    EXPECT_EQ(seat(6).color, 0);
}

TEST_F(PlayerSetupTest, ColourStepCyclesTheTenColoursAndStartsForeignOnesAtTheFirst) {
    std::vector<std::pair<uint8_t, uint8_t>> steps;
    for (int i = 0; i < kSeatColourCount; ++i) steps.push_back({kSeatColours[i], kSeatColours[(i + 1) % kSeatColourCount]});
    // Colours only a foreign save brings.
    for (uint8_t foreign : {0, 1, 79, 85, 102, 249, 255}) steps.push_back({foreign, 250});
    std::vector<uint8_t> seen;
    for (const auto& [from, to] : steps) {
        SCOPED_TRACE(static_cast<int>(from));
        seat(4).color = from;
        open(4);
        press({key::f6});
        EXPECT_EQ(seat(4).color, to);
        press({key::returnKey});
        seen.push_back(to);
    }
    // Ten steps from 250 visit all ten, each once.
    std::sort(seen.begin(), seen.begin() + kSeatColourCount);
    EXPECT_EQ(std::unique(seen.begin(), seen.begin() + kSeatColourCount), seen.begin() + kSeatColourCount);
}

TEST_F(PlayerSetupTest, EscapeRestoresTheWholeSeat) {
    Player& p = seat(1);
    p.games = 4;
    p.totalScore = 31;
    p.noise = 8;
    p.hasteChance = 800;
    const Image before = imageOf(p);
    open(1);

    press({key::f3});
    pressEach({key::backspace, testkey::x, key::returnKey});
    press({key::f4});
    press({testkey::a});
    press({key::f5});
    press({testkey::b});
    press({key::f6});
    press({key::f1});
    press({key::f7});
    ASSERT_STREQ(p.name, "Player X");
    ASSERT_EQ(p.rightKey, testkey::b);
    ASSERT_EQ(p.games, 0);

    press({key::escape});
    EXPECT_EQ(imageOf(p), before);
    EXPECT_EQ(handler(), &setupKeys);
}

TEST_F(PlayerSetupTest, F2ResetsAComputerSeatButKeepsItsKeys) {
    Player& p = seat(3);
    p.active = 1;
    p.human = 0;
    p.color = 254;
    std::snprintf(p.name, sizeof p.name, "Robot");
    p.leftKey = testkey::a;
    open(3);
    EXPECT_TRUE(shows(200, 200, "F1 Toggle -          KI", 40));
    press({key::f2});
    EXPECT_TRUE(shows(200, 200, "F1 Toggle -    INACTIVE", 40));
    EXPECT_TRUE(shows(200, 240, nameLine("Player 4"), 75));
    EXPECT_TRUE(shows(200, 260, leftKeyLine("A"), 75));
    EXPECT_EQ(p.human, 1);
    EXPECT_EQ(p.rightKey, 0x32);
    EXPECT_EQ(p.color, kSeatColours[3]) << "the seat's own colour back, not another seat's";
    EXPECT_EQ(outlinePixels(kSeatColours[3]), 2560);
}

std::string levelLine(const std::string& level) { return "F8        -    Level        : `" + level + "`"; }

// The one-key seat is a human state between ACTIVE and KI; its right key
// line says the key is unused, and only the computer seat has a level line.
TEST_F(PlayerSetupTest, F1CyclesInactiveActiveOneKeyComputer) {
    open(5);
    struct Step {
        const char* state;
        std::string rightKey;
        std::string level;
    };
    const Step steps[] = {
        {"F1 Toggle -      ACTIVE", rightKeyLine("1"), ""},
        {"F1 Toggle -     ONE KEY", rightKeyLine("-"), ""},
        {"F1 Toggle -          KI", rightKeyLine("1"), levelLine("NORMAL")},
        {"F1 Toggle -    INACTIVE", rightKeyLine("1"), ""},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.state);
        press({key::f1});
        EXPECT_TRUE(shows(200, 200, step.state, 40));
        EXPECT_TRUE(shows(200, 280, step.rightKey, 75));
        EXPECT_TRUE(shows(200, 360, step.level, 50));
    }
    EXPECT_EQ(seat(5).active, 0);
    EXPECT_EQ(seat(5).human, 1);
    EXPECT_EQ(seat(5).steering, kTwoKeySteering);
}

TEST_F(PlayerSetupTest, F8StepsAComputerSeatsLevelAndEscapeUndoesIt) {
    Player& p = seat(2);
    p.active = 1;
    p.human = 0;
    open(2);
    EXPECT_TRUE(shows(200, 360, levelLine("NORMAL"), 50));
    for (const char* level : {"HARD", "MASTER", "EASY", "NORMAL", "HARD", "MASTER"}) {
        press({key::f8});
        EXPECT_TRUE(shows(200, 360, levelLine(level), 50));
    }
    press({key::returnKey});
    EXPECT_EQ(levelOf(p), ComputerLevel::master);
    open(2);
    press({key::f8});
    EXPECT_EQ(levelOf(p), ComputerLevel::easy);
    press({key::escape});
    EXPECT_EQ(levelOf(p), ComputerLevel::master);
}

// F8 on a human seat and F5 on a one-key seat have nothing to change.
TEST_F(PlayerSetupTest, KeysWithoutAMeaningForTheSeatDoNothing) {
    Player& p = seat(1);
    p.steering = kOneKeySteering;
    open(1);
    EXPECT_TRUE(shows(200, 200, "F1 Toggle -     ONE KEY", 40));
    const std::vector<uint8_t> before = headless::lastFrame();
    press({key::f8});
    press({key::f5});
    EXPECT_EQ(handler(), &playerSetupKeys);
    EXPECT_EQ(p.level, 0);
    EXPECT_EQ(p.rightKey, 0xCD);
    EXPECT_EQ(headless::lastFrame(), before);
}

// F7 changes nothing the dialog shows, so a line under it says what it did;
// the rest of the dialog stays as it was.
TEST_F(PlayerSetupTest, F7ResetsScoresAndSaysSo) {
    Player& p = seat(0);
    p.games = 3;
    p.totalScore = 9;
    p.victories = p.escapes = p.roundScore = p.alive = p.escaped = 1;
    open(0);
    const std::vector<uint8_t> before = headless::lastFrame();
    press({key::f7});
    EXPECT_EQ(p.games | p.totalScore | p.victories | p.escapes | p.roundScore | p.alive | p.escaped, 0);
    EXPECT_STREQ(p.name, "Player 1");
    EXPECT_EQ(p.active, 1);
    EXPECT_TRUE(shows(200, 340, "               SCORES RESET", 40));
    EXPECT_TRUE(sameOutsideRows(before, 340, 360));

    // Gone with the next full redraw (F6's colour step).
    press({key::f6});
    EXPECT_TRUE(shows(200, 340, "", 40));
}

// RETURN in the same poll has already shown the setup screen, which F7 must
// not draw over; its scores are reset all the same.
TEST_F(PlayerSetupTest, F7WithReturnOnlyLeavesAndTheSetupScreenIsClean) {
    seat(1).games = 4;
    open(1);
    press({key::returnKey, key::f7});
    EXPECT_EQ(handler(), &setupKeys);
    EXPECT_EQ(seat(1).games, 4) << "leaving the dialog is all its poll does";
    EXPECT_TRUE(shows(10, 340, "##  Player Name    Active?      Left Key     Right Key    Games   Points", 80));
}

// Key capture: each case is the polls after F4 (or F5), with what the seat
// and its line end up showing.
TEST_F(PlayerSetupTest, KeyCapture) {
    struct Case {
        const char* what;
        int32_t startKey;
        std::vector<std::vector<int32_t>> polls;
        int32_t leftKey;
        KeyHandler handlerAfter;
        const char* leftShown;
    };
    const Case cases[] = {
        {"escape keeps the old key", key::f4, {{key::escape}}, 0x1D, &playerSetupKeys, "LCONTROL"},
        {"pause is refused", key::f4, {{key::pause}}, 0, &leftKeyCaptureKeys, "CHOOSE KEY"},
        {"pause, then a key", key::f4, {{key::pause}, {testkey::x}}, testkey::x, &playerSetupKeys, "X"},
        {"F1 becomes the key, not a toggle", key::f4, {{key::f1}}, key::f1, &playerSetupKeys, "F1"},
        {"the lowest code of a together press wins", key::f4, {{testkey::b, testkey::a}}, testkey::a,
         &playerSetupKeys, "A"},
        {"space can be chosen", key::f4, {{key::space}}, key::space, &playerSetupKeys, "SPACE"},
        {"an unnamed key is unknown", key::f4, {{0x56}}, 0x56, &playerSetupKeys, "UNKNOWN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        createRoster();
        open(0);
        press({c.startKey});
        EXPECT_TRUE(shows(200, 260, leftKeyLine("CHOOSE KEY"), 75));
        for (const auto& poll : c.polls) {
            for (int32_t code : poll) headless::keyDown(code);
            g_keyboard->poll();
            headless::releaseAllKeys();
            g_keyboard->poll();
        }
        EXPECT_EQ(seat(0).leftKey, c.leftKey);
        EXPECT_EQ(handler(), c.handlerAfter);
        EXPECT_TRUE(shows(200, 260, leftKeyLine(c.leftShown), 75));
        EXPECT_EQ(seat(0).active, 1);
        EXPECT_EQ(seat(0).rightKey, 0x38);
    }
}

// Seats 1 and 2 play (human), seat 5 plays (computer), seat 4 sits out; seat
// 3 chooses a key. A key of another seat steered by keys, or the seat's own
// other key, is refused, and while it is held the prompt says whose it is.
TEST_F(PlayerSetupTest, CaptureRefusesTheKeysOfOtherActiveSeatsAndNamesTheirHolder) {
    struct Case {
        const char* what;
        int32_t startKey;
        int32_t code;
        const char* whileHeld;  // nullptr: the key is taken
    };
    const Case cases[] = {
        {"seat 2's key", key::f4, 0xCB, "LEFT IS PLAYER 2'S KEY"},
        {"seat 1's key, for the right key", key::f5, key::leftControl, "LCONTROL IS PLAYER 1'S KEY"},
        {"a computer seat's key", key::f4, key::capital, nullptr},
        {"an inactive seat's key", key::f4, 0x31, nullptr},
        {"the seat's own right key, for the left", key::f4, testkey::b, "B IS THIS PLAYER'S OTHER KEY"},
        {"the seat's own left key, for the right", key::f5, 0x2F, "V IS THIS PLAYER'S OTHER KEY"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        createRoster();
        seat(4).active = 1;
        seat(4).human = 0;
        open(2);
        press({c.startKey});
        const bool left = c.startKey == key::f4;
        Player& edited = seat(2);
        int32_t& turnKey = left ? edited.leftKey : edited.rightKey;
        const auto line = [&](const std::string& value) {
            return left ? shows(200, 260, leftKeyLine(value), 75) : shows(200, 280, rightKeyLine(value), 75);
        };
        const auto refusal = [&](const std::string& text) {
            return shows(200, left ? 260 : 280, (left ? "F4        -    " : "F5        -    ") + text, 75);
        };

        hold(c.code);
        if (c.whileHeld == nullptr) {
            EXPECT_EQ(turnKey, c.code);
            EXPECT_EQ(handler(), &playerSetupKeys);
            headless::releaseAllKeys();
            continue;
        }
        EXPECT_EQ(turnKey, 0);
        EXPECT_EQ(handler(), left ? &leftKeyCaptureKeys : &rightKeyCaptureKeys);
        EXPECT_TRUE(refusal(c.whileHeld));
        // The other key line never names the holder.
        EXPECT_TRUE(left ? shows(200, 280, rightKeyLine("B"), 75) : shows(200, 260, leftKeyLine("V"), 75));
        const uint64_t presents = headless::presents();
        g_keyboard->poll();
        EXPECT_EQ(headless::presents(), presents) << "held on, the line is not drawn again";

        headless::releaseAllKeys();
        g_keyboard->poll();
        EXPECT_TRUE(line("CHOOSE KEY"));
        EXPECT_EQ(turnKey, 0);

        press({testkey::x});
        EXPECT_EQ(turnKey, testkey::x);
        EXPECT_TRUE(line("X"));
    }
}

// The longest refusals, of the longest key names, end inside the dialog's
// colour frame, which stays whole across their row.
TEST_F(PlayerSetupTest, TheRefusalStaysInsideTheColourFrame) {
    int32_t longestPad = platform::kPadCodeBase;
    for (int32_t code = platform::kPadCodeBase; code < platform::kPadCodeBase + platform::kPadCodeCount; ++code)
        if (std::strlen(g_keyNames.nameOf(code)) > std::strlen(g_keyNames.nameOf(longestPad))) longestPad = code;
    seat(6).active = 1;      // seat 7: NUMPAD0 and NUMPADDOT
    seat(9).active = 1;
    seat(9).rightKey = longestPad;
    seat(0).rightKey = 0x9C;  // NUMPADENTER, seat 1's own other key
    seat(0).color = 252;
    for (int32_t code : {0x53, longestPad, 0x9C}) {
        SCOPED_TRACE(g_keyNames.nameOf(code));
        open(0);
        press({key::f4});
        hold(code);
        ASSERT_EQ(handler(), &leftKeyCaptureKeys);
        for (int32_t y = 260; y < 280; ++y) {
            EXPECT_EQ(shownPixel(770, y), 252) << "frame at row " << y;
            for (int32_t x = 750; x < 800; ++x) {
                if (x == 770) continue;
                EXPECT_EQ(shownPixel(x, y), 0) << "ink at (" << x << ", " << y << ")";
            }
        }
        headless::releaseAllKeys();
        press({key::escape});
        press({key::escape});
    }
}

// The left capture is the one started; the right key stays as it was.
TEST_F(PlayerSetupTest, F4AndF5TogetherCaptureOnlyTheLeftKey) {
    open(1);
    press({key::f4, key::f5});
    EXPECT_EQ(seat(1).leftKey, 0);
    EXPECT_EQ(seat(1).rightKey, 0xCD);
    EXPECT_EQ(handler(), &leftKeyCaptureKeys);
    EXPECT_TRUE(shows(200, 280, rightKeyLine("RIGHT"), 75));
    press({testkey::x});
    EXPECT_EQ(seat(1).leftKey, testkey::x);
    EXPECT_EQ(seat(1).rightKey, 0xCD);
    EXPECT_EQ(handler(), &playerSetupKeys);
    EXPECT_TRUE(shows(200, 260, leftKeyLine("X"), 75));
    EXPECT_TRUE(shows(200, 280, rightKeyLine("RIGHT"), 75));

    // Cancelling the dialog brings the old key back.
    press({key::escape});
    EXPECT_EQ(seat(1).leftKey, 0xCB);
    EXPECT_EQ(seat(1).rightKey, 0xCD);
}

// Leaving the dialog, with ESC (undo) or RETURN (keep), is all its poll
// does: nothing pressed with it changes the seat, draws over the setup screen
// or leaves a capture or name edit running there.
TEST_F(PlayerSetupTest, LeavingWithOtherDialogKeysInOnePollOnlyLeaves) {
    for (int32_t leave : {key::escape, key::returnKey}) {
        for (int32_t other : {key::f1, key::f2, key::f3, key::f4, key::f5, key::f6}) {
            SCOPED_TRACE(testing::Message() << "leave " << leave << " with " << other);
            createRoster();
            seat(3).color = 252;
            const Image before = imageOf(seat(3));
            open(3);
            press({testkey::f8});  // nothing, so the next F-key is a new press
            press({leave, other});
            EXPECT_EQ(imageOf(seat(3)), before);
            EXPECT_EQ(handler(), &setupKeys);
            EXPECT_TRUE(shows(10, 440, " 4     Player 4         NO             N             M        0        0", 80));
            EXPECT_EQ(outlinePixels(252), 0) << "no dialog frame over the setup screen";
        }
    }
}

// Name editing on seat 1's default name "Player 1": each case is the polls
// after F3 and the name they leave.
TEST_F(PlayerSetupTest, NameEditing) {
    struct Case {
        const char* what;
        std::vector<std::vector<int32_t>> polls;
        const char* name;
        KeyHandler handlerAfter;
    };
    const Case cases[] = {
        {"backspace twice, A, 7", {{key::backspace}, {key::backspace}, {testkey::a}, {testkey::digit7}}, "PlayerA7",
         &nameEditKeys},
        {"A and 7 together type the 7", {{testkey::a, testkey::digit7}}, "Player 17", &nameEditKeys},
        {"typing stops at 11", {{testkey::a}, {testkey::b}, {testkey::c}, {testkey::d}}, "Player 1ABC", &nameEditKeys},
        {"backspace on an empty name does nothing",
         {{key::backspace}, {key::backspace}, {key::backspace}, {key::backspace}, {key::backspace},
          {key::backspace}, {key::backspace}, {key::backspace}, {key::backspace}},
         "", &nameEditKeys},
        {"shifts and caps lock type nothing", {{key::leftShift}, {key::rightShift}, {key::capital}}, "Player 1",
         &nameEditKeys},
        {"F2 types a space", {{key::f2}}, "Player 1 ", &nameEditKeys},
        {"return keeps the name", {{testkey::a}, {key::returnKey}}, "Player 1A", &playerSetupKeys},
        {"escape brings the old name back", {{testkey::a}, {testkey::b}, {key::escape}}, "Player 1", &playerSetupKeys},
        {"escape, F3 and a letter", {{testkey::a}, {testkey::b}, {key::escape}, {key::f3}, {testkey::c}},
         "Player 1C", &nameEditKeys},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        createRoster();
        open(0);
        press({key::f3});
        EXPECT_EQ(handler(), &nameEditKeys);
        for (const auto& poll : c.polls) {
            for (int32_t code : poll) headless::keyDown(code);
            g_keyboard->poll();
            headless::releaseAllKeys();
            g_keyboard->poll();
        }
        EXPECT_STREQ(seat(0).name, c.name);
        EXPECT_EQ(handler(), c.handlerAfter);
        EXPECT_TRUE(shows(200, 240, nameLine(c.name), 75));
    }
}

// Only keyboard keys type: a pad input (or any code past the keyboard's) adds
// nothing to the name, alone or beside a letter of the same poll.
TEST_F(PlayerSetupTest, InputsThatAreNotKeyboardKeysTypeNothing) {
    struct Case {
        const char* what;
        std::vector<int32_t> codes;
        const char* name;
    };
    const Case cases[] = {
        {"PAD1 A", {platform::kPadCodeBase + platform::padInput::a}, "Player 1"},
        {"the last input of the last pad", {platform::kPadCodeBase + platform::kPadCodeCount - 1}, "Player 1"},
        {"a phone's left touch", {phoneLeftCode(1)}, "Player 1"},
        {"a joined machine's A", {machineCode(2, testkey::a)}, "Player 1"},
        {"the last key code of all", {kKeyCodeCount - 1}, "Player 1"},
        {"a pad input beside a letter", {testkey::a, platform::kPadCodeBase + platform::padInput::b}, "Player 1A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        createRoster();
        open(0);
        press({key::f3});
        ASSERT_EQ(handler(), &nameEditKeys);
        // Straight into the handler: every code range, whatever source feeds it.
        KeyState keys{};
        for (int32_t code : c.codes) keys.pressed[code] = keys.held[code] = 0x80;
        nameEditKeys(keys);
        EXPECT_EQ(std::string(seat(0).name), c.name);
        EXPECT_TRUE(shows(200, 240, nameLine(c.name), 75));
    }
}

TEST_F(PlayerSetupTest, ModifyNameLabelShowsWhileEditing) {
    open(0);
    const auto labelInk = [&] {
        int32_t ink = 0;
        for (int32_t y = 240; y < 258; ++y)
            for (int32_t x = 50; x < 190; ++x) ink += shownPixel(x, y) != 0;
        return ink;
    };
    EXPECT_EQ(labelInk(), 0);
    press({key::f3});
    EXPECT_GT(labelInk(), 0);
    press({key::returnKey});
    EXPECT_EQ(labelInk(), 0);  // the full redraw clears it
}

// A name that fills its whole field with no terminator (never from a file,
// whose last name byte is forced to zero, but any memory could hold it) is
// shown and edited without reading or writing past the field.
TEST_F(PlayerSetupTest, NameWithoutTerminatorStaysInsideItsField) {
    std::memset(seat(0).name, 'Q', sizeof seat(0).name);
    open(0);
    press({key::f3});
    press({testkey::a});  // too long to type into
    EXPECT_EQ(seat(0).name[0], 'Q');
    press({key::backspace});
    EXPECT_EQ(std::string(seat(0).name), std::string(19, 'Q'));
    press({key::escape});
    EXPECT_EQ(std::string(seat(0).name), std::string(19, 'Q'));
    EXPECT_TRUE(shows(200, 240, nameLine(std::string(19, 'Q')), 75));
}

}  // namespace
