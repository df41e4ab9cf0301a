// Phone inputs as keys: read in the keyboard's poll and latched, turning a
// seat in a round, recorded so a replay checks, and kept by a save game.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/replay_check.h"
#include "game/phone_seats.h"
#include "game/phone_switch.h"
#include "game/save_game.h"
#include "game/settings.h"
#include "platform/file_places.h"
#include "platform/headless/headless.h"
#include "support/replay_rounds.h"
#include "support/temp_dir.h"

namespace {

class PhoneInputTest : public ::testing::Test {
protected:
    TempDir dir;
    FilePlaces previousPlaces = g_filePlaces;

    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        g_filePlaces = FilePlaces{};
    }
    void TearDown() override {
        phonesOff();
        stopHeadlessGame();
        g_filePlaces = previousPlaces;
    }
    // A phone that said hello; the game takes it in the next frame.
    static int32_t connectPhone() {
        const int32_t connection = headless::phoneConnect();
        EXPECT_TRUE(headless::phoneSay(connection, "j" + headless::phoneJoinCode()));
        return connection;
    }
};

TEST_F(PhoneInputTest, TouchesAreReadInThePollAndATapIsSeenOnce) {
    startHeadlessGame();
    ASSERT_TRUE(phonesOn());
    const int32_t connection = connectPhone();
    FrameState state;
    runFrame(state);
    ASSERT_EQ(g_phones[0].connection, connection);
    const int32_t left = phoneLeftCode(1);
    const int32_t right = phoneRightCode(1);
    // Down and up again between two polls: pressed in the next one only.
    headless::phoneSay(connection, "dL");
    headless::phoneSay(connection, "uL");
    g_keyboard->poll();
    EXPECT_TRUE(isPressed(g_keyboard->keys, left));
    g_keyboard->poll();
    EXPECT_FALSE(isPressed(g_keyboard->keys, left));
    EXPECT_EQ(g_keyboard->keys.held[left] & 0x80, 0);
    // Held across polls: pressed once, held after; both sides at once.
    headless::phoneSay(connection, "dR");
    headless::phoneSay(connection, "dL");
    g_keyboard->poll();
    g_keyboard->poll();
    EXPECT_FALSE(isPressed(g_keyboard->keys, right));
    EXPECT_NE(g_keyboard->keys.held[right] & 0x80, 0);
    EXPECT_NE(g_keyboard->keys.held[left] & 0x80, 0);
    // The connection drops with both fingers down: nothing stays held.
    headless::phoneHangUp(connection);
    g_keyboard->poll();
    EXPECT_EQ(g_keyboard->keys.held[right] & 0x80, 0);
    EXPECT_EQ(g_keyboard->keys.held[left] & 0x80, 0);
}

TEST_F(PhoneInputTest, ARoundSteeredByAPhoneChecksFromItsReplay) {
    auto connection = std::make_shared<int32_t>(0);
    auto headings = std::make_shared<std::vector<int>>();
    RoundScript script;
    script.seats = [connection] {
        ASSERT_TRUE(phonesOn());
        *connection = connectPhone();
    };
    // Seat 3 is the phone's: a tap to the left, later one to the right
    // held over a few frames, as fingers do.
    script.before = [connection, headings](int frame) {
        if (frame == 5) headless::phoneSay(*connection, "dL");
        if (frame == 5) headless::phoneSay(*connection, "uL");
        if (frame == 20) headless::phoneSay(*connection, "dR");
        if (frame == 24) headless::phoneSay(*connection, "uR");
        if (frame == 4 || frame == 10 || frame == 30) headings->push_back(g_players[2]->direction);
    };
    const std::vector<uint8_t> file = playScriptedRound(script);
    ASSERT_FALSE(file.empty());
    EXPECT_TRUE(g_players[2]->leftKey == phoneLeftCode(1) && g_players[2]->rightKey == phoneRightCode(1));
    // Right at the start, up after the tap, right again after the hold.
    EXPECT_EQ(*headings, (std::vector<int>{1, 0, 1}));
    std::FILE* out = std::fopen("phone_round.rpl", "wb");
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(std::fwrite(file.data(), 1, file.size(), out), file.size());
    std::fclose(out);
    std::FILE* said = std::tmpfile();
    EXPECT_EQ(checkReplay("phone_round.rpl", said, said), 0);
    std::fclose(said);
}

TEST_F(PhoneInputTest, ASaveGameKeepsPhoneKeys) {
    startHeadlessGame();
    g_players[4]->leftKey = phoneLeftCode(10);
    g_players[4]->rightKey = phoneRightCode(10);
    ASSERT_EQ(saveGame(2), SaveOutcome::done);
    g_players[4]->leftKey = 0x2F;
    g_players[4]->rightKey = 0x30;
    ASSERT_EQ(loadGame(2), SaveOutcome::done);
    EXPECT_EQ(g_players[4]->leftKey, phoneLeftCode(10));
    EXPECT_EQ(g_players[4]->rightKey, phoneRightCode(10));
}

}  // namespace
