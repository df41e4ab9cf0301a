/*
 * Drives the joining, seating and releasing of phones through simulated connections, with no
 * network involved. A phone says hello with the join code, the game answers in the next frame, and
 * the tests then compare the texts it sent with the state of the global players. Setup, round and
 * phones screens are switched along the way, because seats and names change only outside a round.
 * Seats are indexed from 0 while phones, and the seats named in the texts, count from 1, so phone
 * 1 on index 2 reads "s3".
 */
#include "game/phone_seats.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/phone_switch.h"
#include "game/roster.h"
#include "game/settings.h"
#include "platform/headless/headless.h"
#include "screens/phones_screen.h"
#include "screens/setup_screen.h"
#include "support/game_fixture.h"
#include "support/own_settings.h"

namespace {

// What a simulated phone learned from the reply to its hello. The token is what lets a later
// connection claim the same number and seat.
struct TestPhone {
    int32_t connection = 0;
    int32_t number = 0;  // 0 when the game did not take it
    std::string token;
};

class PhoneSeatsTest : public GameFixture {
protected:
    // The phones screen keeps its switch in brask.conf.
    OwnSettingsFolder dir;

    // The setup screen is shown before the phones are turned on, so that the first hello already
    // finds the game outside a round and can be given a seat.
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        GameFixture::SetUp();
        showSetup();
        ASSERT_TRUE(phonesOn());
    }
    // Phones are turned off while the game is still up, before the base fixture takes it down.
    void TearDown() override {
        phonesOff();
        GameFixture::TearDown();
    }

    // A page opening the address: hello with the code (and its token), then
    // a frame for the game to answer.
    TestPhone join(const std::string& token = "") {
        TestPhone phone;
        phone.connection = headless::phoneConnect();
        std::string hello = "j" + headless::phoneJoinCode();
        if (!token.empty()) hello += ":" + token;
        EXPECT_TRUE(headless::phoneSay(phone.connection, hello));
        frame();
        // The welcome is the first text of a connection, so the front is read, not the back.
        // "w12|abcd" gives number 12, as stoi stops at the bar, and token "abcd". A refusal starts
        // with x and a waiting phone has no text yet; both leave number 0.
        const auto texts = headless::phoneTexts(phone.connection);
        if (!texts.empty() && texts.front()[0] == 'w') {
            const std::string& welcome = texts.front();
            phone.number = std::stoi(welcome.substr(1));
            phone.token = welcome.substr(welcome.find('|') + 1);
        }
        return phone;
    }
    // Texts stay readable after the connection is closed, which is how the tests see the reason
    // for a refusal or a release.
    static std::string lastText(const TestPhone& phone) {
        const auto texts = headless::phoneTexts(phone.connection);
        return texts.empty() ? "" : texts.back();
    }
    // Takes a seat index from 0 and a phone number from 1; both keys must be that phone's codes.
    static bool holds(int seat, int32_t phone) {
        return g_players[seat]->leftKey == phoneLeftCode(phone) && g_players[seat]->rightKey == phoneRightCode(phone);
    }
};

TEST_F(PhoneSeatsTest, APhoneTakesTheLowestInactiveSeat) {
    const TestPhone phone = join();
    ASSERT_EQ(phone.number, 1);
    EXPECT_EQ(phone.token.size(), 16u);
    // Seats 1 and 2 play from the start: the phone gets seat 3.
    EXPECT_TRUE(holds(2, 1));
    EXPECT_EQ(g_players[2]->active, 1);
    EXPECT_EQ(g_players[2]->human, 1);
    EXPECT_STREQ(g_players[2]->name, "PHONE 1");
    EXPECT_EQ(phoneOfSeat(2), 1);
    frame();
    EXPECT_EQ(lastText(phone).substr(0, 7), "s3|w|0|") << lastText(phone);
    EXPECT_NE(lastText(phone).find("|PHONE 1"), std::string::npos);

    const TestPhone second = join();
    EXPECT_EQ(second.number, 2);
    EXPECT_TRUE(holds(3, 2));
    EXPECT_NE(second.token, phone.token);
}

TEST_F(PhoneSeatsTest, WithEverySeatActiveItTakesAHumanSeatOnItsDefaultKeys) {
    seat({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    // One changed key is enough to mark a seat as somebody's own. With seat 1 a computer, index 2
    // is the lowest seat left to take.
    g_players[0]->leftKey = key::f9;  // no longer the default
    g_players[1]->human = 0;          // a computer seat
    const TestPhone phone = join();
    ASSERT_EQ(phone.number, 1);
    EXPECT_TRUE(holds(2, 1));
    // The next phone passes over the seat the first one holds.
    EXPECT_TRUE(holds(3, join().number));
    // Seats 2 and 3 are held by phones and the rest now have a changed key, so nothing is left to
    // hand out.
    for (int s = 4; s < kSeatCount; ++s) g_players[s]->leftKey = key::f9;
    const TestPhone refused = join();
    EXPECT_EQ(refused.number, 0);
    EXPECT_EQ(lastText(refused), "x seat");
    EXPECT_FALSE(headless::phoneOpen(refused.connection));
}

TEST_F(PhoneSeatsTest, TenPhonesAtMost) {
    // With no seat active, phone n lands on index n - 1. After the tenth there is no free seat
    // either, yet the answer is "x full" and not "x seat".
    seat({});
    for (int n = 1; n <= kPhoneCount; ++n) {
        ASSERT_EQ(join().number, n);
        EXPECT_TRUE(holds(n - 1, n));
    }
    const TestPhone eleventh = join();
    EXPECT_EQ(eleventh.number, 0);
    EXPECT_EQ(lastText(eleventh), "x full");
}

TEST_F(PhoneSeatsTest, APhoneComingBackWithinTwoMinutesGetsItsSeatBack) {
    const TestPhone phone = join();
    const TestPhone other = join();
    headless::phoneHangUp(phone.connection);
    // Stops ten frames short of the limit, which leaves room for the frame that join itself runs.
    frames(static_cast<int>(kPhoneComebackFrames) - 10);
    EXPECT_TRUE(holds(2, 1)) << "the seat waits for its phone";
    // Coming back with its token: the same number and seat, not a new one.
    const TestPhone back = join(phone.token);
    EXPECT_EQ(back.number, 1);
    EXPECT_EQ(back.token, phone.token);
    EXPECT_TRUE(holds(2, 1));
    EXPECT_TRUE(holds(3, other.number));
    // A token the game never gave is a new phone.
    EXPECT_EQ(join("0123456789abcdef").number, 3);
}

TEST_F(PhoneSeatsTest, AfterTwoMinutesAwayTheSeatIsAsItWas) {
    const int32_t leftKey = g_players[2]->leftKey;
    const int32_t rightKey = g_players[2]->rightKey;
    char name[20];
    // The name is copied because joining overwrites it in place with the phone's own.
    std::memcpy(name, g_players[2]->name, sizeof name);
    const TestPhone phone = join();
    headless::phoneHangUp(phone.connection);
    frames(static_cast<int>(kPhoneComebackFrames) + 2);
    EXPECT_EQ(g_players[2]->leftKey, leftKey);
    EXPECT_EQ(g_players[2]->rightKey, rightKey);
    EXPECT_EQ(g_players[2]->active, 0);
    EXPECT_STREQ(g_players[2]->name, name);
    EXPECT_EQ(phoneOfSeat(2), 0);
    // Its token is forgotten: coming back now is joining afresh.
    const TestPhone late = join(phone.token);
    // Number 1 is free again, so the number alone cannot tell a return from a new join; the fresh
    // token does.
    EXPECT_EQ(late.number, 1);
    EXPECT_NE(late.token, phone.token);
}

TEST_F(PhoneSeatsTest, ASecondPageWithTheTokenTakesOverTheSeat) {
    const TestPhone first = join();
    // The first connection is still open here: the newer page wins and the older one is closed.
    const TestPhone second = join(first.token);
    EXPECT_EQ(second.number, 1);
    EXPECT_EQ(lastText(first), "x replaced");
    EXPECT_FALSE(headless::phoneOpen(first.connection));
    EXPECT_TRUE(headless::phoneOpen(second.connection));
}

TEST_F(PhoneSeatsTest, ASeatMadeInactiveLetsItsPhoneGoOnceTheDialogCloses) {
    const TestPhone phone = join();
    // While the player dialog is open its changes are provisional, so the inactive seat keeps its
    // phone until another screen is shown.
    drawPlayerSetup(2, 0);
    g_players[2]->active = 0;  // as F1 steps it to INACTIVE
    frames(3);
    EXPECT_TRUE(headless::phoneOpen(phone.connection)) << "ESC may still undo it";
    showSetup();
    frame();
    EXPECT_EQ(lastText(phone), "x freed");
    EXPECT_FALSE(headless::phoneOpen(phone.connection));
    EXPECT_EQ(phoneOfSeat(2), 0);
    EXPECT_FALSE(holds(2, 1));
}

TEST_F(PhoneSeatsTest, NamesAreTakenBetweenRoundsOnly) {
    const TestPhone phone = join();
    // The leading n marks a name message; the rest, "anna-lena", is put in capitals and loses its
    // hyphen.
    ASSERT_TRUE(headless::phoneSay(phone.connection, "nanna-lena"));
    frame();
    EXPECT_STREQ(g_players[2]->name, "ANNALENA");
    frame();
    EXPECT_NE(lastText(phone).find("|ANNALENA"), std::string::npos) << lastText(phone);

    showMainMenu();
    frame();
    startRoundFromMenu();
    ASSERT_TRUE(playing());
    EXPECT_EQ(lastText(phone).substr(0, 5), "s3|r|") << lastText(phone);
    frame();
    EXPECT_EQ(lastText(phone).substr(0, 5), "s3|p|") << lastText(phone);
    // The name sent during the round is held back, not dropped: BO appears after the round without
    // being sent again.
    ASSERT_TRUE(headless::phoneSay(phone.connection, "nBO"));
    frames(3);
    EXPECT_STREQ(g_players[2]->name, "ANNALENA");
    abandonRound();
    showSetup();
    frame();
    EXPECT_STREQ(g_players[2]->name, "BO");
}

TEST_F(PhoneSeatsTest, ANewPhoneDuringARoundWaitsForItsEnd) {
    const TestPhone early = join();
    headless::phoneHangUp(early.connection);
    showMainMenu();
    frame();
    startRoundFromMenu();
    ASSERT_TRUE(playing());
    const TestPhone late = join();
    // Number 0 means unanswered here, not refused, as the connection stays open.
    EXPECT_EQ(late.number, 0);
    EXPECT_TRUE(headless::phoneOpen(late.connection));
    EXPECT_EQ(g_players[3]->active, 0) << "a seat changed during the round";
    // One coming back needs no new seat: it is let in at once.
    EXPECT_EQ(join(early.token).number, 1);
    abandonRound();
    showSetup();
    frame();
    // late.number was read during the round and stays 0, so the welcome has to be looked up again
    // by connection.
    EXPECT_EQ(headless::phoneTexts(late.connection).front().substr(0, 3), "w2|");
    EXPECT_TRUE(holds(3, 2));
}

TEST_F(PhoneSeatsTest, LettingEveryPhoneGoGivesTheSeatsBack) {
    // X and P are tapped on the phones screen, so it has to be showing first.
    showPhones();
    const TestPhone a = join();
    const TestPhone b = join();
    tap({key::x});
    frame();
    EXPECT_EQ(lastText(a), "x dropped");
    EXPECT_EQ(lastText(b), "x dropped");
    EXPECT_TRUE(hasDefaultKeys(2));
    EXPECT_TRUE(hasDefaultKeys(3));
    EXPECT_EQ(g_players[2]->active, 0);
    EXPECT_EQ(phoneOfSeat(2), 0);
    // P turns the server off, and the switch is kept; a page cannot join then.
    EXPECT_TRUE(settingOn("phones"));
    tap({key::p});
    frame();
    EXPECT_FALSE(phonesListening());
    EXPECT_FALSE(settingOn("phones"));
    // With the server off a connection attempt returns 0, which is no valid connection.
    EXPECT_EQ(headless::phoneConnect(), 0);
    frame();
    tap({key::p});
    frame();
    EXPECT_TRUE(phonesListening());
}

TEST_F(PhoneSeatsTest, EachTurnOnMakesANewCode) {
    const std::string first = headless::phoneJoinCode();
    const TestPhone phone = join();
    // Turning phones on while they are on restarts them, so the joined phone is told to stop.
    ASSERT_TRUE(phonesOn());
    EXPECT_EQ(lastText(phone), "x stopped");
    // A million codes: two in a row may match once in a million runs; three never.
    const std::string second = headless::phoneJoinCode();
    ASSERT_TRUE(phonesOn());
    const std::string third = headless::phoneJoinCode();
    EXPECT_TRUE(first != second || second != third);
    for (const std::string& code : {first, second, third}) {
        ASSERT_EQ(code.size(), 6u);
        EXPECT_EQ(code.find_first_not_of("0123456789"), std::string::npos);
    }
    // The old code opens nothing.
    const int32_t stale = headless::phoneConnect();
    // By chance the third code may equal the first, and then the old code would rightly be
    // accepted.
    if (first != third) {
        EXPECT_FALSE(headless::phoneSay(stale, "j" + first));
    }
}

}  // namespace
