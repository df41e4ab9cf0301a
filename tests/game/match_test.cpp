// When a match ends: the target, the winner rule and the T key's steps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/match.h"
#include "game/round.h"
#include "game/settings.h"
#include "support/game_fixture.h"

namespace {

// Settings are reset before each test, so a target chosen in one test cannot decide the outcome of
// the next.
class MatchTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        resetSettings();
    }
};

struct SeatBefore {
    int seat;
    int32_t total;      // before the round
    int32_t goOutPoints;  // the round's points before the bonuses
    bool survived;
    bool escaped;
};

// One scored round: the target in the spelling changeSetting takes, the seats that play, and the
// index of the expected winner, or -1 when the match goes on.
struct WinnerCase {
    const char* what;
    const char* target;
    std::vector<SeatBefore> seats;
    int winner;
};

}  // namespace

TEST_F(MatchTest, TheWinnerIsTheOneSeatAtTheTargetAheadOfAllOthers) {
    // Reaching the target exactly is enough: in the first AUTO case seat 1 ends on 2 + 1 + 7 = 10
    // and wins. In the tie both seats end on 53, so neither leads although both are past 50. The
    // escape case starts from 77 + 1, so the bonus has to bring at least 22 to reach 100.
    const WinnerCase cases[] = {
        {"no target: totals just grow", "off", {{0, 900, 0, false, false}, {1, 0, 1, true, false}}, -1},
        {"below the target", "50", {{0, 40, 0, false, false}, {1, 30, 1, true, false}}, -1},
        // 45 + 1 + 7 = 53 for seat 1, seat 0 stays 48.
        {"reached by the survival bonus", "50", {{0, 48, 0, false, false}, {1, 45, 1, true, false}}, 1},
        {"tie at the top plays on", "50", {{0, 52, 1, false, false}, {1, 53, 0, false, false}}, -1},
        {"two over the target: the higher wins", "50",
         {{0, 60, 0, false, false}, {1, 52, 1, false, false}, {2, 70, 2, false, false}}, 2},
        // 10 + 0 + (2 + 20) = 32 over AUTO's 10, by the escape bonus alone.
        {"reached by an escape bonus", "100", {{0, 95, 0, false, false}, {1, 77, 1, false, true}}, 1},
        {"AUTO with 2 seats is 10", "auto", {{0, 9, 0, false, false}, {1, 2, 1, true, false}}, 1},
        {"AUTO with 2 seats, 9 is not enough", "auto", {{0, 9, 0, false, false}, {1, 0, 1, false, false}}, -1},
        {"an inactive seat's old total does not count", "50", {{0, 10, 0, false, false}, {1, 60, 1, false, false}}, 1},
    };
    for (const WinnerCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(changeSetting("target", c.target));
        // The players are globals that keep their values from case to case, so seats a case does
        // not list must be taken out of play here.
        for (Player* player : g_players) {
            player->active = 0;
            player->totalScore = 0;
        }
        // Seat 9 is inactive with the highest total of all.
        g_players[9]->totalScore = 1000;
        for (const SeatBefore& s : c.seats) {
            Player& player = *g_players[s.seat];
            player.active = 1;
            player.totalScore = s.total;
            player.roundScore = s.goOutPoints;
            player.alive = s.survived ? 1 : 0;
            player.escaped = s.escaped ? 1 : 0;
        }
        // No round is started here, so the participant count has to be set by hand to match the
        // active seats before scoring.
        participants = static_cast<int32_t>(c.seats.size());
        // Scoring must come first: it adds the round's points and bonuses to the totals that
        // matchWinner compares.
        scoreRound();
        EXPECT_EQ(matchWinner(), c.winner);
    }
}

TEST_F(MatchTest, AutoIsTenForEverySeatButOne) {
    ASSERT_TRUE(changeSetting("target", "auto"));
    // AUTO is ten points for each opponent, (seats - 1) x 10, but a lone seat gets 10 instead of
    // 0.
    const struct {
        int seats;
        int32_t points;
    } cases[] = {{1, 10}, {2, 10}, {3, 20}, {10, 90}};
    for (const auto& c : cases) {
        for (int s = 0; s < kSeatCount; ++s) g_players[s]->active = s < c.seats ? 1 : 0;
        EXPECT_EQ(targetPoints(), c.points) << c.seats << " seats";
        char shown[24];
        formatTarget(shown, sizeof shown, targetSetting());
        EXPECT_EQ(std::string(shown), "AUTO (" + std::to_string(c.points) + ")");
    }
}

TEST_F(MatchTest, TStepsThroughTheTargetsAndKeepsTheSetting) {
    seat({0, 1, 2});
    std::vector<std::string> shown;
    // Each label is taken before its step, so seven rounds show the full cycle and OFF again, and
    // leave the setting one step further.
    for (int i = 0; i < 7; ++i) {
        char text[24];
        formatTarget(text, sizeof text, targetSetting());
        shown.push_back(text);
        stepTarget();
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"OFF", "AUTO (20)", "50", "100", "200", "500", "OFF"}));
    // The seventh step went on from OFF.
    EXPECT_STREQ(settingValue("target"), "auto");
    EXPECT_NE(settingsText().find("target = auto"), std::string::npos);
}

TEST_F(MatchTest, RankingIsByTotalThenSeat) {
    seat({0, 2, 3, 5});
    g_players[0]->totalScore = 5;
    g_players[2]->totalScore = 9;
    g_players[3]->totalScore = 5;
    g_players[5]->totalScore = -3;
    g_players[7]->totalScore = 100;  // inactive
    int ranked[kSeatCount];
    ASSERT_EQ(rankSeats(ranked), 4);
    // Seats 0 and 3 tie on 5 and the lower seat goes first. Only the first four entries count, as
    // rankSeats returned 4.
    EXPECT_EQ(std::vector<int>(ranked, ranked + 4), (std::vector<int>{2, 0, 3, 5}));
    EXPECT_EQ(matchLeader(), 2);
}
