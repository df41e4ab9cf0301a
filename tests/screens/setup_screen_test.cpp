#include "screens/setup_screen.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "game/computer_level.h"
#include "game/record_image.h"
#include "game/save_game.h"
#include "screens/main_menu.h"
#include "screens/player_setup.h"
#include "screens/statistics.h"
#include "support/setup_fixture.h"
#include "support/temp_dir.h"

namespace {

constexpr int32_t kRowX = 10;

class SetupScreenTest : public SetupFixture {
protected:
    void SetUp() override {
        SetupFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(dir.ok());
    }
    TempDir dir;
};

TEST_F(SetupScreenTest, ShowsEveryLineAtItsPlace) {
    const uint64_t blanks = headless::verticalBlanks();
    showSetup();

    EXPECT_EQ(handler(), &setupKeys);
    EXPECT_EQ(g_screen, 0);
    EXPECT_EQ(headless::verticalBlanks() - blanks, 5u);
    // The game's own keys, in a column of their own beside the legend.
    const ScreenLine ownKeys[] = {
        {10, 150, "TAB - KEY CHECK", 23},
        {10, 170, "P   - PHONES", 23},
        {10, 190, "T   - TARGET: OFF", 23},
        {10, 210, "M   - SOUND: ON", 23},
    };
    for (const ScreenLine& line : kSetupFixedLines) EXPECT_TRUE(shows(line.x, line.y, line.text, line.width));
    for (const ScreenLine& line : ownKeys) EXPECT_TRUE(shows(line.x, line.y, line.text, line.width));
    // The seat rows, the active seats' names in their colour.
    EXPECT_TRUE(showsSeatRow(0, " 1     Player 1        YES      LCONTROL          LALT        0        0"));
    EXPECT_TRUE(showsSeatRow(1, " 2     Player 2        YES          LEFT         RIGHT        0        0"));
    EXPECT_TRUE(showsSeatRow(9, "10     Player10         NO       NUMPAD+       NUMPAD-        0        0"));
    // Nothing outside the text: the screen starts from a cleared buffer.
    EXPECT_EQ(shownPixel(5, 5), 0);
    EXPECT_EQ(shownPixel(30, 30), 0);
}

TEST_F(SetupScreenTest, SeatRowsShowNameStateKeysAndScores) {
    struct Case {
        int seat;
        std::function<void(Player&)> change;
        const char* row;
    };
    const Case cases[] = {
        {7, [](Player&) {}, " 8     Player 8         NO         SPACE          RALT        0        0"},
        {2,
         [](Player& p) {
             std::snprintf(p.name, sizeof p.name, "ElevenChars");
             p.active = 1;
             p.games = 12;
             p.totalScore = 345;
         },
         " 3  ElevenChars        YES             V             B       12      345"},
        {4,
         [](Player& p) {
             std::snprintf(p.name, sizeof p.name, "TwelveLetter");
             p.leftKey = 0x56;  // no name
             p.rightKey = 0;
             p.totalScore = -20;
         },
         " 5  TwelveLette         NO       UNKNOWN       UNKNOWN        0      -20"},
        // Computer seats name their level, NORMAL being the plain KI; a level
        // byte that is no level plays, and shows, as NORMAL.
        {3, [](Player& p) { p.active = 1, p.human = 0; }, " 4     Player 4         KI             N             M        0        0"},
        {3, [](Player& p) { p.active = 1, p.human = 0, p.level = 1; },
         " 4     Player 4    KI EASY             N             M        0        0"},
        {3, [](Player& p) { p.active = 1, p.human = 0, p.level = 2; },
         " 4     Player 4    KI HARD             N             M        0        0"},
        {3, [](Player& p) { p.active = 1, p.human = 0, p.level = 3; },
         " 4     Player 4  KI MASTER             N             M        0        0"},
        {3, [](Player& p) { p.active = 1, p.human = 0, p.level = 77; },
         " 4     Player 4         KI             N             M        0        0"},
        // A one-key seat's right key turns nothing.
        {3, [](Player& p) { p.active = 1, p.steering = kOneKeySteering; },
         " 4     Player 4    ONE KEY             N             -        0        0"},
        // Counts wider than their columns, shown whole: the row has room.
        {5,
         [](Player& p) {
             p.games = INT32_MAX;
             p.totalScore = INT32_MIN;
         },
         " 6     Player 6         NO             Q             1 2147483647 -2147483648"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        createRoster();
        c.change(seat(c.seat));
        showSetup();
        EXPECT_TRUE(showsSeatRow(c.seat, c.row));
    }
}

TEST_F(SetupScreenTest, ActiveSeatsNamesShowTheirColours) {
    // Two seats sharing a colour are seen as such; an inactive seat's colour
    // does not matter yet and its name stays in the text colour.
    seat(0).color = 253;
    seat(1).color = 253;
    seat(4).active = 1;
    seat(4).color = 251;
    seat(6).color = 254;
    seat(8).active = 1;
    seat(8).color = 0;  // only from a save file: shown as 250
    showSetup();
    EXPECT_TRUE(showsSeatRow(0, " 1     Player 1        YES      LCONTROL          LALT        0        0"));
    EXPECT_TRUE(showsSeatRow(1, " 2     Player 2        YES          LEFT         RIGHT        0        0"));
    EXPECT_TRUE(showsSeatRow(4, " 5     Player 5        YES       CAPITAL        LSHIFT        0        0"));
    EXPECT_TRUE(showsSeatRow(6, " 7     Player 7         NO       NUMPAD0     NUMPADDOT        0        0"));
    EXPECT_TRUE(showsSeatRow(8, " 9     Player 9        YES          NEXT         PRIOR        0        0"));
    struct Name {
        int32_t row;
        uint8_t colour;
    };
    for (const Name& n : {Name{460, 251}, Name{540, 250}}) {
        int named = 0;
        for (int32_t y = n.row; y < n.row + 18; ++y)
            for (int32_t x = 50; x < 160; ++x) named += shownPixel(x, y) == n.colour;
        EXPECT_GT(named, 20) << "the name in row " << n.row << " is not in colour " << int(n.colour);
    }
}

TEST_F(SetupScreenTest, DigitsSetTheSpeedAndTheHighestOfATogetherPressWins) {
    struct Case {
        std::vector<std::vector<int32_t>> polls;
        int32_t speed;
    };
    const Case cases[] = {
        {{{testkey::digit4}}, 4},
        {{{testkey::digit7, testkey::digit3}}, 7},
        {{{key::digit9}, {key::digit1}}, 1},
        {{{key::digit0}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        g_speed = 2;
        showSetup();
        for (const auto& poll : c.polls) {
            for (int32_t code : poll) headless::keyDown(code);
            g_keyboard->poll();
            headless::releaseAllKeys();
            g_keyboard->poll();
        }
        EXPECT_EQ(g_speed, c.speed);
        EXPECT_TRUE(shows(260, 190, "1-9           -    SPEED: " + std::to_string(c.speed), 50));
        if (c.speed != 2) {
            EXPECT_FALSE(shows(260, 190, "1-9           -    SPEED: 2", 50));
        }
        EXPECT_EQ(handler(), &setupKeys);
    }
}

TEST_F(SetupScreenTest, DigitZeroDoesNothing) {
    showSetup();
    const uint64_t presents = headless::presents();
    press({key::digit0});
    EXPECT_EQ(g_speed, 2);
    EXPECT_EQ(headless::presents(), presents);
}

TEST_F(SetupScreenTest, WaitStatesGoUpWithoutLimitAndDownToZero) {
    showSetup();
    for (int i = 0; i < 40; ++i) press({key::up});
    EXPECT_EQ(g_waitStates, 40);
    EXPECT_TRUE(shows(260, 210, "UP/DOWN       -    Wait States 40", 50));
    EXPECT_TRUE(shows(260, 190, "1-9           -    SPEED: 2", 50));

    for (int i = 0; i < 39; ++i) press({key::down});
    EXPECT_TRUE(shows(260, 210, "UP/DOWN       -    Wait States 1", 50));
    press({key::down});
    const uint64_t presents = headless::presents();
    press({key::down});  // at 0: redrawn, not lowered
    EXPECT_EQ(g_waitStates, 0);
    EXPECT_EQ(headless::presents(), presents + 1);
    EXPECT_TRUE(shows(260, 210, "UP/DOWN       -    Wait States 0", 50));
}

// A chord counts when its last key goes down while the other is held, however
// long before that went down, and when both go down in one poll.
TEST_F(SetupScreenTest, SaveAndLoadChords) {
    enum class Outcome { dialog, save, load };
    struct Case {
        const char* what;
        std::vector<int32_t> heldBefore;
        std::vector<int32_t> together;
        Outcome outcome;
        int number;  // seat index for the dialog, else the save game
    };
    const Case cases[] = {
        {"shift held before F1", {key::leftShift}, {key::f1}, Outcome::load, 1},
        {"ctrl held before F3", {key::leftControl}, {key::f3}, Outcome::save, 3},
        {"ctrl and shift held before F1", {key::leftShift, key::leftControl}, {key::f1}, Outcome::save, 1},
        {"F1 alone", {}, {key::f1}, Outcome::dialog, 0},
        {"shift alone, then released, before F1", {key::leftShift, -key::leftShift}, {key::f1}, Outcome::dialog, 0},
        {"shift with F1", {}, {key::leftShift, key::f1}, Outcome::load, 1},
        {"shift with F3", {}, {key::leftShift, key::f3}, Outcome::load, 3},
        {"ctrl with F1", {}, {key::leftControl, key::f1}, Outcome::save, 1},
        {"ctrl and shift with F1", {}, {key::leftControl, key::leftShift, key::f1}, Outcome::save, 1},
        {"ctrl with F9", {}, {key::leftControl, key::f9}, Outcome::save, 9},
        {"ctrl with F10 is no save", {}, {key::leftControl, key::f10}, Outcome::dialog, 9},
        // A save or load ends the call: the other function keys of that poll do nothing.
        {"ctrl with F1 and F2", {}, {key::leftControl, key::f1, key::f2}, Outcome::save, 1},
        {"shift with F3 and F10", {}, {key::leftShift, key::f3, key::f10}, Outcome::load, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        createRoster();
        std::snprintf(seat(0).name, sizeof seat(0).name, "FROMFILE");
        saveGame(1);
        saveGame(3);
        std::remove("save9.dat");
        resetSeat(0);

        showSetup();
        // Each key of its own poll, a negative code a release; then six polls
        // pass before the last key.
        for (int32_t code : c.heldBefore) {
            if (code < 0) headless::keyUp(-code);
            if (code > 0) headless::keyDown(code);
            g_keyboard->poll();
        }
        for (int poll = 0; poll < 6; ++poll) g_keyboard->poll();
        for (int32_t code : c.together) headless::keyDown(code);
        g_keyboard->poll();
        headless::releaseAllKeys();
        g_keyboard->poll();

        switch (c.outcome) {
            case Outcome::dialog:
                EXPECT_EQ(handler(), &playerSetupKeys);
                EXPECT_EQ(g_editSeat, c.number);
                EXPECT_STREQ(seat(0).name, "Player 1");
                break;
            case Outcome::load:
                EXPECT_EQ(handler(), &setupKeys);
                EXPECT_STREQ(seat(0).name, "FROMFILE");
                EXPECT_TRUE(showsSeatRow(0, " 1     FROMFILE        YES      LCONTROL          LALT        0        0"));
                break;
            case Outcome::save: {
                EXPECT_EQ(handler(), &setupKeys);
                EXPECT_TRUE(shows(260, 300, "SAVE GAME " + std::to_string(c.number) + " WRITTEN", 50));
                const auto bytes = readFileBytes("save" + std::to_string(c.number) + ".dat");
                ASSERT_EQ(bytes.size(), 1480u);
                EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data() + 8), "Player 1");
                break;
            }
        }
    }
}

// A function key still held from the dialog it opened, then the modifier: the
// chord is backwards and neither overwrites the save nor replaces the roster.
TEST_F(SetupScreenTest, AFunctionKeyHeldBeforeTheModifierSavesAndLoadsNothing) {
    struct Case {
        const char* what;
        int32_t functionKey;
        int32_t modifier;
    };
    const Case cases[] = {
        {"F2, then left Ctrl", key::f2, key::leftControl},
        {"F3, then left Shift", key::f3, key::leftShift},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) std::filesystem::remove_all(entry);
        createRoster();
        std::snprintf(seat(0).name, sizeof seat(0).name, "FROMFILE");
        ASSERT_EQ(saveGame(3), SaveOutcome::done);
        createRoster();

        showSetup();
        hold(c.functionKey);  // opens the seat's dialog
        ASSERT_EQ(handler(), &playerSetupKeys);
        press({key::returnKey});  // back on the setup screen, the function key still down
        ASSERT_EQ(handler(), &setupKeys);
        const std::vector<uint8_t> before = headless::lastFrame();
        hold(c.modifier);
        for (int poll = 0; poll < 3; ++poll) g_keyboard->poll();
        headless::releaseAllKeys();
        g_keyboard->poll();

        EXPECT_EQ(handler(), &setupKeys);
        EXPECT_FALSE(std::filesystem::exists("save2.dat"));
        EXPECT_STREQ(seat(0).name, "Player 1");
        EXPECT_TRUE(headless::lastFrame() == before) << "no outcome line, no redraw";
    }
}

// Every save, load and score reset says on one line above the table what it
// did; the rest of the screen is as it would be without the line.
TEST_F(SetupScreenTest, SaysWhatASaveALoadOrAResetDid) {
    struct Case {
        const char* what;
        std::function<void()> prepare;
        std::vector<int32_t> keys;
        const char* line;
    };
    const auto limitFileSize = [] {
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 1000;
        setrlimit(RLIMIT_FSIZE, &limit);
    };
    const Case cases[] = {
        {"save", [] {}, {key::leftControl, key::f3}, "SAVE GAME 3 WRITTEN"},
        {"save over a read-only save", [] { chmod("save3.dat", 0444); }, {key::leftControl, key::f3},
         "SAVE GAME 3 NOT WRITTEN - NO PERMISSION"},
        {"save over a folder", [] { mkdir("save2.dat", 0700); }, {key::leftControl, key::f2},
         "SAVE GAME 2 NOT WRITTEN - NOT A SAVE GAME"},
        {"save past the file-size limit", limitFileSize, {key::leftControl, key::f3},
         "SAVE GAME 3 NOT WRITTEN - DISK FULL"},
        {"load", [] {}, {key::leftShift, key::f3}, "SAVE GAME 3 LOADED"},
        {"load of a missing save", [] {}, {key::leftShift, testkey::f8}, "SAVE GAME 8 NOT LOADED - NOT FOUND"},
        {"load of 200 bytes", [] { writeFileBytes("save4.dat", std::vector<uint8_t>(200, 1)); },
         {key::leftShift, key::f4}, "SAVE GAME 4 NOT LOADED - NOT A SAVE GAME"},
        {"load of a FIFO", [] { mkfifo("save9.dat", 0600); }, {key::leftShift, key::f9},
         "SAVE GAME 9 NOT LOADED - NOT A SAVE GAME"},
        {"score reset", [] {}, {key::leftAlt, key::rightAlt}, "ALL SCORES RESET"},
    };
    rlimit unlimited{};
    getrlimit(RLIMIT_FSIZE, &unlimited);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) std::filesystem::remove_all(entry);
        createRoster();
        ASSERT_EQ(saveGame(3), SaveOutcome::done);
        showSetup();
        const std::vector<uint8_t> before = headless::lastFrame();
        c.prepare();
        alarm(10);
        for (int32_t code : c.keys) headless::keyDown(code);
        g_keyboard->poll();
        headless::releaseAllKeys();
        g_keyboard->poll();
        alarm(0);
        setrlimit(RLIMIT_FSIZE, &unlimited);

        EXPECT_EQ(handler(), &setupKeys);
        EXPECT_TRUE(shows(260, 300, c.line, 50));
        EXPECT_TRUE(sameOutsideRows(before, 300, 320));

        // Until the screen is drawn again: a speed change keeps the line, the
        // way back from the main menu shows the screen without it.
        press({testkey::digit3});
        EXPECT_TRUE(shows(260, 300, c.line, 50));
        pressEach({key::escape, key::returnKey});
        EXPECT_TRUE(shows(260, 300, "", 50));
        g_speed = 2;
    }
}

// A save that gives seats 2 and 3 one key: after the load both rows mark it
// and the line below the table names the pair.
TEST_F(SetupScreenTest, ALoadedSaveWithTwoSeatsOnOneKeyNamesThePair) {
    seat(2).active = 1;
    seat(2).rightKey = 0xCB;  // LEFT, seat 2's left key
    saveGame(4);
    createRoster();
    showSetup();
    EXPECT_TRUE(shows(kRowX, 580, "", 80)) << "no line while every seat has keys of its own";

    press({key::leftShift, key::f4});
    EXPECT_EQ(handler(), &setupKeys);
    EXPECT_TRUE(showsSeatRow(1, " 2     Player 2        YES         *LEFT         RIGHT        0        0"));
    EXPECT_TRUE(showsSeatRow(2, " 3     Player 3        YES             V         *LEFT        0        0"));
    EXPECT_TRUE(showsSeatRow(0, " 1     Player 1        YES      LCONTROL          LALT        0        0"));
    EXPECT_TRUE(shows(kRowX, 580, "* PLAYER 2 AND PLAYER 3 BOTH USE LEFT", 80));
    EXPECT_TRUE(shows(260, 300, "SAVE GAME 4 LOADED", 50)) << "the load's own line stays above the table";
}

TEST_F(SetupScreenTest, SharedKeysOfActiveSeatsAreMarked) {
    struct Case {
        const char* what;
        std::function<void()> change;
        int row;
        const char* rowShown;
        const char* line;
    };
    const Case cases[] = {
        {"two pairs: the first is named",
         [this] {
             seat(2).active = 1;
             seat(2).leftKey = key::leftControl;
             seat(2).rightKey = 0xCB;
         },
         2, " 3     Player 3        YES     *LCONTROL         *LEFT        0        0",
         "* PLAYER 1 AND PLAYER 3 BOTH USE LCONTROL (+1 MORE)"},
        {"an inactive seat on an active seat's key",
         [this] { seat(3).leftKey = 0xCB; },
         3, " 4     Player 4         NO          LEFT             M        0        0", ""},
        {"one seat with one key on both sides",
         [this] { seat(0).rightKey = key::leftControl; },
         0, " 1     Player 1        YES     *LCONTROL     *LCONTROL        0        0",
         "* PLAYER 1 TURNS BOTH WAYS WITH LCONTROL"},
        {"a computer seat on a human seat's key, or on one key for both sides",
         [this] {
             seat(4).active = 1;
             seat(4).human = 0;
             seat(4).leftKey = 0xCB;
             seat(4).rightKey = 0xCB;
         },
         4, " 5     Player 5         KI          LEFT          LEFT        0        0", ""},
        {"a seat turning with SPACE, which the menus take",
         [this] { seat(7).active = 1; },
         7, " 8     Player 8        YES        *SPACE          RALT        0        0",
         "* PLAYER 8 TURNS WITH SPACE, A KEY OF THE MENUS"},
        {"menu keys of a seat: R and a pad's START",
         [this] {
             seat(5).active = 1;
             seat(5).leftKey = key::r;
             seat(5).rightKey = platform::kPadCodeBase + platform::kPadInputs + platform::padInput::start;
         },
         5, " 6     Player 6        YES            *R   *PAD2 START        0        0",
         "* PLAYER 6 TURNS WITH R, A KEY OF THE MENUS (+1 MORE)"},
        {"a shared pair is named before a menu key",
         [this] {
             seat(7).active = 1;
             seat(7).rightKey = 0xCD;
         },
         7, " 8     Player 8        YES        *SPACE        *RIGHT        0        0",
         "* PLAYER 2 AND PLAYER 8 BOTH USE RIGHT (+1 MORE)"},
        {"three seats on one key make three pairs",
         [this] {
             for (int s : {4, 9}) {
                 seat(s).active = 1;
                 seat(s).rightKey = 0xCD;  // RIGHT, seat 2's right key
             }
         },
         9, "10     Player10        YES       NUMPAD+        *RIGHT        0        0",
         "* PLAYER 2 AND PLAYER 5 BOTH USE RIGHT (+2 MORE)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        createRoster();
        c.change();
        showSetup();
        EXPECT_TRUE(showsSeatRow(c.row, c.rowShown));
        EXPECT_TRUE(shows(kRowX, 580, c.line, 80));
    }
}

TEST_F(SetupScreenTest, EscapeAndReturnLeaveForTheMainMenu) {
    for (int32_t code : {key::escape, key::returnKey}) {
        showSetup();
        press({code});
        EXPECT_EQ(handler(), &menuKeys);
        EXPECT_EQ(g_screen, 1);
    }
}

TEST_F(SetupScreenTest, EscapeAndF1TogetherEndInTheDialogOfSeatOne) {
    showSetup();
    press({key::escape, key::f1});
    EXPECT_EQ(handler(), &playerSetupKeys);
    EXPECT_EQ(g_screen, 0);
    EXPECT_EQ(g_editSeat, 0);
    EXPECT_TRUE(shows(200, 120, "Setting up Player Nr.  1", 40));
}

TEST_F(SetupScreenTest, TogetherPressedFunctionKeysLeaveTheLastDialogOpen) {
    struct Case {
        std::vector<int32_t> keys;
        int seat;
        const char* heading;
    };
    const Case cases[] = {
        {{key::f2, key::f5}, 4, "Setting up Player Nr.  5"},
        {{key::f10}, 9, "Setting up Player Nr. 10"},
        {{key::f3, key::f10}, 9, "Setting up Player Nr. 10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        showSetup();
        for (int32_t code : c.keys) headless::keyDown(code);
        g_keyboard->poll();
        headless::releaseAllKeys();
        g_keyboard->poll();
        EXPECT_EQ(handler(), &playerSetupKeys);
        EXPECT_EQ(g_editSeat, c.seat);
        EXPECT_STREQ(g_editPlayer.name, seat(c.seat).name);  // the backup is of that seat
        EXPECT_TRUE(shows(200, 120, c.heading, 40));
    }
}

TEST_F(SetupScreenTest, BothAltsTogetherResetEveryScore) {
    for (int s = 0; s < kSeatCount; ++s) {
        Player& p = seat(s);
        p.games = 10 + s;
        p.totalScore = 100 + s;
        p.victories = p.escapes = p.roundScore = p.alive = p.escaped = 1;
    }
    showSetup();
    // One Alt pressed and let go before the other is no chord.
    press({key::rightAlt});
    press({key::leftAlt});
    EXPECT_EQ(seat(3).games, 13);

    press({key::leftAlt, key::rightAlt});
    for (int s = 0; s < kSeatCount; ++s) {
        SCOPED_TRACE(s);
        const Player& p = seat(s);
        EXPECT_EQ(p.games | p.totalScore | p.victories | p.escapes | p.roundScore | p.alive | p.escaped, 0);
    }
    EXPECT_EQ(handler(), &setupKeys);
    EXPECT_TRUE(showsSeatRow(0, " 1     Player 1        YES      LCONTROL          LALT        0        0"));
    EXPECT_TRUE(showsSeatRow(7, " 8     Player 8         NO         SPACE          RALT        0        0"));
}

// Whichever Alt goes down last completes the chord, six polls after the other.
TEST_F(SetupScreenTest, AnAltHeldBeforeTheOtherResetsEveryScore) {
    for (const auto& [first, last] : {std::pair{key::rightAlt, key::leftAlt}, std::pair{key::leftAlt, key::rightAlt}}) {
        SCOPED_TRACE(first);
        seat(3).games = 13;
        seat(3).totalScore = 40;
        showSetup();
        hold(first);
        for (int poll = 0; poll < 6; ++poll) g_keyboard->poll();
        EXPECT_EQ(seat(3).games, 13);
        hold(last);
        EXPECT_EQ(seat(3).games, 0);
        EXPECT_EQ(seat(3).totalScore, 0);
        EXPECT_EQ(handler(), &setupKeys);
        EXPECT_TRUE(showsSeatRow(3, " 4     Player 4         NO             N             M        0        0"));
        headless::releaseAllKeys();
        g_keyboard->poll();
    }
}

// A save whose colours are nearly black (1 to 10 are the darkest entries):
// names and trails would be all but invisible, so they are drawn in 250; the
// seats keep their colours, and a save written back holds them unchanged.
TEST_F(SetupScreenTest, DarkColoursFromASaveAreDrawnInTheWallColourAndKept) {
    uint8_t file[1480];
    for (int s = 0; s < kSeatCount; ++s) {
        seat(s).active = 1;
        writeRecordImage(seat(s), file + s * kRecordImageSize);
        file[s * kRecordImageSize + 92] = static_cast<uint8_t>(s == 9 ? 0 : s + 1);
    }
    // One bright colour no seat is given by the game: drawn as it is.
    file[4 * kRecordImageSize + 92] = 200;
    writeFileBytes("save4.dat", std::vector<uint8_t>(file, file + sizeof file));
    showSetup();
    press({key::leftShift, key::f4});
    ASSERT_EQ(seat(0).color, 1);
    for (int s = 0; s < kSeatCount; ++s) {
        SCOPED_TRACE(s);
        const uint8_t drawn = s == 4 ? 200 : 250;
        EXPECT_EQ(seat(s).shownColor(), drawn);
        int named = 0;
        const int32_t y = 380 + 20 * s;
        for (int32_t row = y; row < y + 18; ++row)
            for (int32_t x = 50; x < 160; ++x) named += shownPixel(x, row) == drawn;
        EXPECT_GT(named, 20) << "the name is not drawn in " << int(drawn);
    }

    press({key::leftControl, key::f5});
    EXPECT_EQ(readFileBytes("save5.dat"), std::vector<uint8_t>(file, file + sizeof file));

    // In a round every trail is one the players can see.
    press({key::escape});
    startRoundFromMenu();
    frames(20);
    ASSERT_TRUE(playing());
    for (int32_t y = 0; y < 600; ++y)
        for (int32_t x = 0; x < 800; ++x) {
            const uint8_t v = pixel(x, y);
            ASSERT_TRUE(v == 0 || v == 250 || v == 200) << x << "," << y << ": " << int(v);
        }
}

// A save file from elsewhere: a name with no terminator, keys no keyboard
// has, extreme computer-player tuning and a colour the game never makes.
TEST_F(SetupScreenTest, ForeignSaveIsShownAndPlayedSafely) {
    uint8_t file[1480];
    for (int s = 0; s < kSeatCount; ++s) writeRecordImage(seat(s), file + s * kRecordImageSize);
    const auto putInt = [&](int s, size_t offset, int32_t value) {
        for (int i = 0; i < 4; ++i)
            file[s * kRecordImageSize + offset + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
    };
    for (int s = 0; s < 2; ++s) {
        for (int i = 0; i < 20; ++i) file[s * kRecordImageSize + 8 + i] = static_cast<uint8_t>('A' + i);
        putInt(s, 36, 70000);  // beyond every key and pad input
        putInt(s, 40, -5);
        putInt(s, 112, INT32_MAX);  // noise
        putInt(s, 116, INT32_MAX);  // hasteChance
        file[s * kRecordImageSize + 92] = 7;  // colour
    }
    putInt(1, 144, 0);  // seat 2 is a computer player
    writeFileBytes("save2.dat", std::vector<uint8_t>(file, file + sizeof file));

    showSetup();
    press({key::leftShift, key::f2});
    EXPECT_EQ(seat(0).leftKey, 70000);
    EXPECT_EQ(seat(1).rightKey, -5);
    EXPECT_EQ(seat(1).noise, INT32_MAX);
    EXPECT_TRUE(showsSeatRow(0, " 1  ABCDEFGHIJK        YES       UNKNOWN       UNKNOWN        0        0"));

    // The dialog shows the name as far as its field holds one, and both keys
    // as unknown.
    press({key::f1});
    EXPECT_TRUE(shows(200, 240, "F3        -    Player Name  : `ABCDEFGHIJKLMNOPQRS`", 75));
    EXPECT_TRUE(shows(200, 260, "F4        -    Left Key     : `UNKNOWN`", 75));
    EXPECT_TRUE(shows(200, 280, "F5        -    Right Key    : `UNKNOWN`", 75));
    press({key::returnKey});

    // A whole round with them: every key but ESC and PAUSE goes down now and
    // then, so the round's key handler meets the foreign keys too.
    press({key::escape});
    startRoundFromMenu();
    for (int n = 0; n < 5000 && handler() != &statisticsKeys; ++n) {
        if (n % 50 == 10) {
            for (int code = 0; code < 256; ++code)
                if (code != key::escape && code != key::pause) headless::keyDown(code);
        } else if (n % 50 == 11) {
            headless::releaseAllKeys();
        }
        frame();
    }
    EXPECT_EQ(handler(), &statisticsKeys);
    EXPECT_EQ(seat(0).games, 1);
    EXPECT_EQ(seat(1).games, 1);
    EXPECT_FALSE(seat(0).alive != 0 && seat(1).alive != 0);  // at most one cycle was left
}

}  // namespace
