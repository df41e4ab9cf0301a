#include "app/history_table.h"

#include <algorithm>
#include <set>
#include <utility>

#include "platform/platform.h"

namespace {

// One line at a time, never holding more than the longest line a history
// writes: a longer one is read past and reported as bad.
bool readLine(std::FILE* in, std::string& line, bool& tooLong) {
    line.clear();
    tooLong = false;
    int c = 0;
    bool any = false;
    while ((c = std::fgetc(in)) != EOF) {
        any = true;
        if (c == '\n') return true;
        if (line.size() < platform::kHistoryLineLimit) {
            line.push_back(static_cast<char>(c));
        } else {
            tooLong = true;
        }
    }
    return any;
}

HistoryTotals& totalsOf(std::vector<HistoryTotals>& names, const std::string& name) {
    for (HistoryTotals& totals : names)
        if (totals.name == name) return totals;
    names.push_back(HistoryTotals{});
    names.back().name = name;
    return names.back();
}

void addRound(HistorySummary& summary, std::set<std::pair<std::string, int32_t>>& wonMatches,
              const platform::HistoryRound& round) {
    ++summary.rounds;
    if (summary.firstTime.empty()) summary.firstTime = round.time;
    summary.lastTime = round.time;
    // A match is won once, whatever rounds were played after its winner.
    const bool decides = round.winner != 0 && wonMatches.insert({round.started, round.match}).second;
    if (decides) ++summary.matches;
    for (const platform::HistorySeat& seat : round.seats) {
        HistoryTotals& totals = totalsOf(summary.names, seat.name);
        if (totals.rounds == 0 || seat.roundPoints > totals.bestRound) totals.bestRound = seat.roundPoints;
        ++totals.rounds;
        if (seat.crashOrder == 0 && !seat.escaped) ++totals.roundWins;
        totals.points += seat.roundPoints;
        if (seat.escaped) ++totals.escapes;
        if (decides && seat.seat == round.winner) ++totals.matchesWon;
    }
}

// A name as the terminal may show it: a save file can bring control bytes,
// and an escape sequence must not reach the terminal.
std::string shownName(const std::string& name) {
    std::string shown;
    for (size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        // The C1 controls too, U+0080 to U+009F: some terminals take U+009B
        // for the start of a sequence.
        const bool c1 = c == 0xC2 && i + 1 < name.size() && (static_cast<unsigned char>(name[i + 1]) & 0xE0) == 0x80;
        if (c < 0x20 || c == 0x7f || c1) {
            shown.push_back('?');
            if (c1) ++i;
        } else {
            shown.push_back(name[i]);
        }
    }
    return shown;
}

}  // namespace

HistorySummary summariseHistory(std::FILE* in) {
    HistorySummary summary;
    std::set<std::pair<std::string, int32_t>> wonMatches;
    std::string line;
    bool tooLong = false;
    int32_t number = 0;
    while (readLine(in, line, tooLong)) {
        ++number;
        platform::HistoryRound round;
        if (!tooLong && platform::historyDecode(line, round)) {
            addRound(summary, wonMatches, round);
            continue;
        }
        // An empty line is no round, but no damage either.
        if (!tooLong && line.empty()) continue;
        if (summary.badLines++ == 0) summary.firstBadLine = number;
    }
    std::stable_sort(summary.names.begin(), summary.names.end(),
                     [](const HistoryTotals& a, const HistoryTotals& b) { return a.points > b.points; });
    return summary;
}

void printHistory(const HistorySummary& summary, std::FILE* out) {
    if (summary.rounds == 0) {
        std::fputs("No rounds yet.\n", out);
        return;
    }
    std::fprintf(out, "%d round%s, %d match%s won, %s to %s\n\n", summary.rounds, summary.rounds == 1 ? "" : "s",
                 summary.matches, summary.matches == 1 ? "" : "es", summary.firstTime.c_str(),
                 summary.lastTime.c_str());
    std::fputs("Name         Rounds  Round wins   Points  Escapes  Best round  Matches won\n", out);
    for (const HistoryTotals& totals : summary.names) {
        std::fprintf(out, "%-11.11s  %6d  %10d  %7lld  %7d  %10d  %11d\n", shownName(totals.name).c_str(), totals.rounds,
                     totals.roundWins, static_cast<long long>(totals.points), totals.escapes, totals.bestRound,
                     totals.matchesWon);
    }
}

int showHistory(const char* fileName, std::FILE* out, std::FILE* err) {
    std::FILE* in = platform::fileOpenRead(fileName);
    if (in == nullptr) {
        std::fprintf(err, "brask: %s: no history to show (no such file, or it cannot be read)\n", fileName);
        return 1;
    }
    const HistorySummary summary = summariseHistory(in);
    std::fclose(in);
    if (summary.badLines > 0)
        std::fprintf(err, "brask: %s: skipped %d cut or bad line%s (the first is line %d)\n", fileName,
                     summary.badLines, summary.badLines == 1 ? "" : "s", summary.firstBadLine);
    printHistory(summary, out);
    return 0;
}
