// History lines: what is written reads back the same, and lines that are
// cut or not ours are refused.
#include <gtest/gtest.h>

#include <string>

#include "platform/history_json.h"

namespace {

// Every field gets a value, with cases that are easy to lose: quotes and a backslash in a name, a
// negative total, both states of each flag.
platform::HistoryRound sampleRound() {
    platform::HistoryRound round;
    round.time = "2026-12-21T18:05:09+01:00";
    round.started = "2026-12-21T17:00:00+01:00";
    round.match = 2;
    round.round = 7;
    round.speed = 3;
    round.waitStates = 1;
    round.target = 30;
    round.winner = 4;
    round.replay = "rounds/20261221-180509-12.rpl";
    platform::HistorySeat seat;
    seat.seat = 4;
    seat.name = "A \"quoted\"\\ name";
    seat.colour = 201;
    seat.human = false;
    seat.crashOrder = 0;
    seat.roundPoints = 9;
    seat.totalPoints = 31;
    seat.games = 7;
    seat.escaped = false;
    round.seats.push_back(seat);
    // The list took a copy, so the same object serves for the second seat. Fields not set again
    // keep their values: colour 201, 9 round points, 7 games. Seat 10 is still accepted, while the
    // refusal test below shows that 11 is not.
    seat.seat = 10;
    seat.name = "Bo";
    seat.human = true;
    seat.crashOrder = 1;
    seat.escaped = true;
    seat.totalPoints = -5;
    round.seats.push_back(seat);
    return round;
}

// Compares field by field, so a field added to the structures must be added here as well, or
// losing it would go unnoticed. The seat counts are compared first, which keeps the index into b
// in range.
bool sameRound(const platform::HistoryRound& a, const platform::HistoryRound& b) {
    if (a.time != b.time || a.started != b.started || a.match != b.match || a.round != b.round ||
        a.speed != b.speed || a.waitStates != b.waitStates || a.target != b.target || a.winner != b.winner ||
        a.replay != b.replay || a.seats.size() != b.seats.size())
        return false;
    for (size_t i = 0; i < a.seats.size(); ++i) {
        const platform::HistorySeat& x = a.seats[i];
        const platform::HistorySeat& y = b.seats[i];
        if (x.seat != y.seat || x.name != y.name || x.colour != y.colour || x.human != y.human ||
            x.crashOrder != y.crashOrder || x.roundPoints != y.roundPoints || x.totalPoints != y.totalPoints ||
            x.games != y.games || x.escaped != y.escaped)
            return false;
    }
    return true;
}

// Changes only the first match, in its own copy of the text. A pattern that is not found fails the
// test here, since the unchanged line would otherwise be decoded as if it had been damaged.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

}  // namespace

TEST(HistoryJson, ALineReadsBackAsWritten) {
    const platform::HistoryRound round = sampleRound();
    const std::string line = platform::historyEncode(round);
    // A record must stay on one line, as a line break inside it would split it in two.
    EXPECT_EQ(line.find('\n'), std::string::npos);
    platform::HistoryRound read;
    ASSERT_TRUE(platform::historyDecode(line, read)) << line;
    EXPECT_TRUE(sameRound(round, read)) << line;

    // No winner and no replay are null, and read back as none.
    platform::HistoryRound plain = round;
    plain.winner = 0;
    plain.replay.clear();
    const std::string plainLine = platform::historyEncode(plain);
    EXPECT_NE(plainLine.find("\"winner\":null"), std::string::npos) << plainLine;
    // The same object is decoded into again while it still holds two seats, so decoding has to
    // replace the list; appending would give four and fail the comparison.
    ASSERT_TRUE(platform::historyDecode(plainLine, read));
    EXPECT_TRUE(sameRound(plain, read));
}

TEST(HistoryJson, ANameThatIsNoTextStillMakesALine) {
    platform::HistoryRound round = sampleRound();
    // A save file can bring any bytes: a bare continuation byte, a control byte.
    round.seats[0].name = std::string("Ab\xff\x80\x01", 5);
    const std::string line = platform::historyEncode(round);
    platform::HistoryRound read;
    ASSERT_TRUE(platform::historyDecode(line, read)) << line;
    // Only the readable start and the control byte are pinned down. What becomes of the two bytes
    // that are not valid text is left open.
    EXPECT_EQ(read.seats[0].name.substr(0, 2), "Ab");
    EXPECT_NE(read.seats[0].name.find('\x01'), std::string::npos);
}

// Each case but the empty text and the plain array is a good line with one thing changed, so the
// refusal can be put down to that change. 4294967303 is 2^32 + 7: cut to 32 bits it would pass as
// the original 7. 18446744073709551615 is 2^64 - 1, which would turn into -1 if read as signed.
// The overlong line is still complete JSON, closed again after its padding, so its length is what
// sets it apart.
TEST(HistoryJson, CutOrForeignLinesAreRefused) {
    const std::string line = platform::historyEncode(sampleRound());
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"cut by a power loss", line.substr(0, line.size() / 2)},
        {"cut one byte short", line.substr(0, line.size() - 1)},
        {"not an object", "[1,2,3]"},
        {"a field missing", replaced(line, "\"speed\":3,", "")},
        {"a number as text", replaced(line, "\"match\":2", "\"match\":\"2\"")},
        {"a number past 32 bits", replaced(line, "\"round\":7", "\"round\":4294967303")},
        {"a huge unsigned number", replaced(line, "\"round\":7", "\"round\":18446744073709551615")},
        {"a seat out of range", replaced(line, "\"seat\":10", "\"seat\":11")},
        {"a seat that is no object", replaced(line, "\"seats\":[", "\"seats\":[7,")},
        {"a flag that is no flag", replaced(line, "\"escaped\":true", "\"escaped\":1")},
        {"longer than any line", line.substr(0, line.size() - 1) + ",\"pad\":\"" +
                                     std::string(platform::kHistoryLineLimit, 'x') + "\"}"},
    };
    for (const auto& c : cases) {
        platform::HistoryRound read;
        EXPECT_FALSE(platform::historyDecode(c.text, read)) << c.what;
    }
}
