// brask --history: the table from the history file, and what it skips.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/history_table.h"
#include "platform/history_json.h"
#include "support/temp_dir.h"

namespace {

platform::HistorySeat seatOf(int seat, const char* name, int32_t points, int32_t total, int32_t crashOrder,
                             bool escaped = false) {
    platform::HistorySeat entry;
    entry.seat = seat;
    entry.name = name;
    entry.roundPoints = points;
    entry.totalPoints = total;
    entry.crashOrder = crashOrder;
    entry.escaped = escaped;
    return entry;
}

// One history line with its newline. The round number becomes the last digit of the time, so round
// 3 gives 18:00:03 and rounds must stay within 0 to 9. The start time is the same for all lines,
// so lines with equal match numbers describe one match.
std::string lineOf(int32_t match, int32_t round, int32_t winner, std::vector<platform::HistorySeat> seats) {
    platform::HistoryRound line;
    line.time = "2026-12-21T18:00:0" + std::to_string(round) + "+00:00";
    line.started = "2026-12-21T17:00:00+00:00";
    line.match = match;
    line.round = round;
    line.winner = winner;
    line.seats = std::move(seats);
    return platform::historyEncode(line) + "\n";
}

// Runs the command on text; out and err as printed.
int run(const std::string& text, std::string& out, std::string& err) {
    TempDir dir;
    writeFileBytes("history.jsonl", std::vector<uint8_t>(text.begin(), text.end()));
    // A temporary file open for both writing and reading, gone once closed. The rewind below is
    // needed before the printed text can be read back.
    std::FILE* outFile = std::tmpfile();
    std::FILE* errFile = std::tmpfile();
    const int status = showHistory("history.jsonl", outFile, errFile);
    for (auto [file, into] : {std::pair{outFile, &out}, std::pair{errFile, &err}}) {
        std::rewind(file);
        into->clear();
        // An int, so that a byte of 0xff is not mistaken for the end of the file.
        for (int c; (c = std::fgetc(file)) != EOF;) into->push_back(static_cast<char>(c));
        std::fclose(file);
    }
    return status;
}

}  // namespace

TEST(HistoryTable, SumsPerNameSkippingACutLineWithOneMessage) {
    const std::string good1 = lineOf(1, 1, 0, {seatOf(1, "Anna", 0, 0, 1), seatOf(2, "Bo", 7, 7, 0)});
    const std::string good2 = lineOf(1, 2, 2, {seatOf(1, "Anna", 26, 26, 1, true), seatOf(2, "Bo", 1, 8, 2)});
    // The same match again after ESC on the winner screen: won only once.
    const std::string good3 = lineOf(1, 3, 2, {seatOf(1, "Anna", 0, 26, 1), seatOf(2, "Bo", 7, 15, 0)});
    // Half a record with a newline of its own, so it spoils one line and leaves the next record
    // whole.
    const std::string cut = good1.substr(0, good1.size() / 2) + "\n";
    std::string out;
    std::string err;
    ASSERT_EQ(run(good1 + cut + good2 + "\n" + cut + good3, out, err), 0);
    EXPECT_EQ(err, "brask: history.jsonl: skipped 2 cut or bad lines (the first is line 2)\n");
    HistorySummary summary;
    {
        TempDir dir;
        const std::string text = good1 + cut + good2 + good3;
        writeFileBytes("h", std::vector<uint8_t>(text.begin(), text.end()));
        std::FILE* in = std::fopen("h", "r");
        ASSERT_NE(in, nullptr);
        summary = summariseHistory(in);
        std::fclose(in);
    }
    EXPECT_EQ(summary.rounds, 3);
    // All three rounds carry match 1, and winner 2 appears in two of them, yet Bo is credited with
    // one match.
    EXPECT_EQ(summary.matches, 1);
    ASSERT_EQ(summary.names.size(), 2u);
    const HistoryTotals& anna = summary.names[0];  // most points first
    EXPECT_EQ(anna.name, "Anna");
    // Points add up per round, 0 + 26 + 0, not from the running totals 0, 26 and 26.
    EXPECT_EQ(anna.points, 26);
    EXPECT_EQ(anna.rounds, 3);
    EXPECT_EQ(anna.roundWins, 0);
    EXPECT_EQ(anna.escapes, 1);
    EXPECT_EQ(anna.bestRound, 26);
    EXPECT_EQ(anna.matchesWon, 0);
    const HistoryTotals& bo = summary.names[1];
    EXPECT_EQ(bo.points, 15);
    // Bo wins rounds 1 and 3, where his crash order is 0. In round 2 both seats have crashed, so
    // nobody gets a round win, not even Anna with her 26 points.
    EXPECT_EQ(bo.roundWins, 2);
    EXPECT_EQ(bo.bestRound, 7);
    EXPECT_EQ(bo.matchesWon, 1);
    EXPECT_NE(out.find("Anna"), std::string::npos) << out;
}

// The second name's literal is split after \x9b because the following 2 would otherwise be read as
// part of the hex escape.
TEST(HistoryTable, ANameNeverSendsControlBytesToTheTerminal) {
    std::string out;
    std::string err;
    // An escape sequence, and U+009B (a sequence's start to some terminals).
    ASSERT_EQ(run(lineOf(1, 1, 0, {seatOf(1, "\x1b]0;x\x07", 3, 3, 0), seatOf(2, "a\xc2\x9b" "2J", 1, 1, 1)}), out,
                  err),
              0);
    EXPECT_EQ(out.find('\x1b'), std::string::npos);
    EXPECT_EQ(out.find('\x07'), std::string::npos);
    EXPECT_EQ(out.find('\x9b'), std::string::npos);
    EXPECT_NE(out.find("?]0;x?"), std::string::npos) << out;
    // U+009B takes two bytes in UTF-8, c2 9b, but becomes a single question mark.
    EXPECT_NE(out.find("a?2J"), std::string::npos) << out;
}

// Calls showHistory directly, since run() creates the file first. Both streams start at position
// 0, so ftell tells whether anything was written.
TEST(HistoryTable, AMissingFileIsSaidAndNoTable) {
    TempDir dir;
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    EXPECT_EQ(showHistory("no-such-history.jsonl", out, err), 1);
    EXPECT_EQ(std::ftell(out), 0);
    EXPECT_GT(std::ftell(err), 0);
    std::fclose(out);
    std::fclose(err);
}
