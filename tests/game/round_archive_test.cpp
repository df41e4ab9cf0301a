// Every round kept in the rounds folder, and the history of the scored ones.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/history_table.h"
#include "game/round_archive.h"
#include "game/replay_format.h"
#include "game/round_history.h"
#include "platform/file_places.h"
#include "platform/history_json.h"
#include "platform/platform.h"
#include "support/game_fixture.h"
#include "support/temp_dir.h"

namespace {

// Plays whole rounds through the game fixture and reads back what they left on disk: the kept
// replays, the history file with one line per scored round, and the file of the last round. The
// round tests use three seats and two helpers, one for a scored round and one for a round left
// with ESC. They call platform::backgroundFinish before opening any file, then compare the
// contents with g_players. The RoundFolder tests start no game and call the pruning and naming
// functions directly.
std::vector<std::string> linesOf(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class RoundArchiveTest : public GameFixture {
protected:
    TempDir folder;

    void SetUp() override {
        GameFixture::SetUp();
        ASSERT_TRUE(folder.ok());
        seat({0, 1, 2});
    }

    // Seats 0, 1 and 2 go out in this order of frames: first, second, and
    // the last with the round's end.
    void playScoredRound(std::initializer_list<int> order) {
        startRoundFromMenu();
        // A failed ASSERT returns from this helper alone; the test that called it still runs on.
        ASSERT_TRUE(playing());
        for (int s : order) {
            // One seat is blocked per frame, because crashes within one frame are ranked by seat
            // and not by the order asked for.
            blockAhead(s);
            frame();
        }
        ASSERT_TRUE(statisticsShown());
        backToMenu();
    }
    void playEscapedRound() {
        startRoundFromMenu();
        ASSERT_TRUE(playing());
        frames(3);
        tap({key::escape});
        frame();
        ASSERT_EQ(handler(), menuKeys);
        frame();
    }
};

}  // namespace

TEST_F(RoundArchiveTest, EveryRoundIsKeptAndEveryScoredOneInTheHistory) {
    playScoredRound({0, 1, 2});
    playEscapedRound();
    playScoredRound({2, 0, 1});
    // Background work has to be done before the folder is read, or the counts below would depend
    // on timing.
    platform::backgroundFinish();

    std::vector<std::string> kept = TempDir::entriesOf(folder.path() / kRoundsFolder);
    EXPECT_EQ(kept.size(), 3u);
    const std::vector<std::string> lines = linesOf(folder.path() / kHistoryFile);
    ASSERT_EQ(lines.size(), 2u) << "the ESC round has no line";

    platform::HistoryRound first;
    platform::HistoryRound second;
    ASSERT_TRUE(platform::historyDecode(lines[0], first));
    ASSERT_TRUE(platform::historyDecode(lines[1], second));
    EXPECT_EQ(first.round, 1);
    // The third round played is number 2 here: the one left with ESC uses up no number.
    EXPECT_EQ(second.round, 2);
    EXPECT_EQ(first.match, second.match);
    EXPECT_EQ(first.speed, g_speed);
    ASSERT_EQ(second.seats.size(), 3u);
    // Seat 3 (shown) went out first in the second round.
    EXPECT_EQ(second.seats[2].seat, 3);
    // crashOrder counts from 1 in the order of going out. With {2, 0, 1}, index 2 gets 1 and index
    // 1, the last, gets 3.
    EXPECT_EQ(second.seats[2].crashOrder, 1);
    EXPECT_EQ(second.seats[1].crashOrder, 3);
    // The totals in a line are running ones that include its own round, so it is the newest line
    // that must match the players as they stand now. Seat numbers in the file start at 1, hence
    // the - 1 below.
    for (const platform::HistorySeat& s : second.seats) {
        const Player& player = *g_players[s.seat - 1];
        EXPECT_EQ(s.totalPoints, player.totalScore);
        EXPECT_EQ(s.games, player.games);
        EXPECT_EQ(s.name, player.name);
    }
    // Each line names its replay, and the replay is the round's own.
    for (const platform::HistoryRound* round : {&first, &second}) {
        ASSERT_FALSE(round->replay.empty());
        EXPECT_TRUE(std::filesystem::is_regular_file(folder.path() / round->replay)) << round->replay;
    }
    EXPECT_EQ(readFileBytes(folder.path() / second.replay), readFileBytes(folder.path() / kLastRoundFile));
}

TEST_F(RoundArchiveTest, TheHistorysSumsAreTheStatisticsTotals) {
    playScoredRound({0, 1, 2});
    playScoredRound({1, 2, 0});
    playEscapedRound();
    playScoredRound({2, 1, 0});
    platform::backgroundFinish();

    std::FILE* in = std::fopen((folder.path() / kHistoryFile).c_str(), "r");
    ASSERT_NE(in, nullptr);
    const HistorySummary summary = summariseHistory(in);
    std::fclose(in);
    EXPECT_EQ(summary.rounds, 3);
    EXPECT_EQ(summary.badLines, 0);
    ASSERT_EQ(summary.names.size(), 3u);
    for (const HistoryTotals& totals : summary.names) {
        // Totals are matched to players by name. A name that no player carries leaves this null,
        // and the ASSERT stops the test before it is used.
        const Player* player = nullptr;
        for (const Player* p : g_players)
            if (totals.name == p->name) player = p;
        ASSERT_NE(player, nullptr) << totals.name;
        EXPECT_EQ(totals.points, player->totalScore) << totals.name;
        EXPECT_EQ(totals.rounds, player->games) << totals.name;
        EXPECT_EQ(totals.roundWins, player->victories) << totals.name;
        EXPECT_EQ(totals.escapes, player->escapes) << totals.name;
    }
}

TEST(RoundFolder, OldestRoundsGoFirstUntilBothLimitsHold) {
    TempDir folder;
    ASSERT_TRUE(folder.ok());
    // Named out of order on purpose: within one second round 10 is newer than 9.
    const struct {
        const char* name;
        size_t size;
    } files[] = {
        {"20261221-180000-10.rpl", 100}, {"20261221-180000-9.rpl", 100}, {"20261220-235959-1.rpl", 100},
        {"20261221-180001-11.rpl", 300}, {"20261221-180002-12.rpl", 100},
    };
    for (const auto& f : files) writeFileBytes(folder.path() / f.name, std::vector<uint8_t>(f.size, 1));
    // Not a kept round: never counted, never removed.
    writeFileBytes(folder.path() / "notes.txt", std::vector<uint8_t>(5000, 1));
    writeFileBytes(folder.path() / "20261221-180000-x.rpl", std::vector<uint8_t>(10, 1));

    // Five rounds against a limit of four: the one from 20 December goes. The size limit is far
    // off, and the list is in text order, which puts -10 before -9.
    pruneRounds(folder.path().string(), 4, 10000);
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"20261221-180000-10.rpl", "20261221-180000-9.rpl",
                                                          "20261221-180000-x.rpl", "20261221-180001-11.rpl",
                                                          "20261221-180002-12.rpl", "notes.txt"}));
    // The four rounds left hold 600 bytes. Removing number 9 leaves 500 and number 10 leaves 400,
    // which fits 450, so the 300-byte round stays. Counting the 5000 bytes of notes.txt would have
    // driven every round out.
    pruneRounds(folder.path().string(), 4, 450);
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"20261221-180000-x.rpl", "20261221-180001-11.rpl",
                                                          "20261221-180002-12.rpl", "notes.txt"}));
}

TEST(RoundFolder, NamesSayWhenTheRoundEnded) {
    platform::CalendarTime time;
    time.year = 2026;
    time.month = 1;
    time.day = 2;
    time.hour = 3;
    time.minute = 4;
    time.second = 5;
    // Single digits are padded to two, so names from different seconds sort by age even as plain
    // text.
    EXPECT_EQ(roundFileName(time, 17), "20260102-030405-17.rpl");
}

TEST_F(RoundArchiveTest, AGameFolderNotThereYetIsMadeForTheRound) {
    const FilePlaces previous = g_filePlaces;
    const std::filesystem::path place = folder.path() / "share" / "brask";
    std::snprintf(g_filePlaces.gameFolder, sizeof g_filePlaces.gameFolder, "%s", place.c_str());
    playScoredRound({0, 1, 2});
    platform::backgroundFinish();
    // Put back after the background work has finished with the changed folder, and before the
    // checks, so that later tests find the old places whatever the outcome here.
    g_filePlaces = previous;
    EXPECT_EQ(linesOf(place / kHistoryFile).size(), 1u);
    EXPECT_EQ(TempDir::entriesOf(place / kRoundsFolder).size(), 1u);
}
