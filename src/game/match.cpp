/*
 * Works out a match's target, leader, winner and ranking from the seats' current totals, afresh on
 * each call. The target is held in the settings and becomes points through pointsFor, so an
 * automatic one moves with the number of active seats. matchWinner builds on matchLeader and then
 * rules out ties. The match number and round count are the state kept here.
 */
#include "game/match.h"

#include <cstdio>
#include <cstring>

#include "effects/wrap.h"
#include "game/player.h"
#include "game/settings.h"

int32_t g_matchNumber = 1;
int32_t g_matchRounds = 0;

namespace {

constexpr int32_t kAutoPointsPerSeat = 10;

// With four active seats the automatic target is 10 * 3 = 30; with one or none it is 10. A
// negative number other than kTargetAuto counts as no target.
int32_t pointsFor(int32_t setting) {
    if (setting == kTargetAuto) {
        const int32_t others = activeSeatCount() - 1;
        return kAutoPointsPerSeat * (others > 1 ? others : 1);
    }
    return setting > 0 ? setting : 0;
}

constexpr const char* kTargetName = "target";

}  // namespace

int32_t activeSeatCount() {
    int32_t count = 0;
    for (const Player* player : g_players)
        if (player != nullptr && player->active != 0) ++count;
    return count;
}

int32_t targetPoints() { return pointsFor(targetSetting()); }

int32_t targetSetting() {
    if (std::strcmp(settingValue(kTargetName), "auto") == 0) return kTargetAuto;
    return settingNumber(kTargetName, kTargetOff);
}

void stepTarget() { stepSetting(kTargetName); }

void formatTarget(char* text, int32_t size, int32_t target) {
    if (target == kTargetAuto) {
        std::snprintf(text, static_cast<size_t>(size), "AUTO (%d)", pointsFor(kTargetAuto));
    } else if (target > 0) {
        std::snprintf(text, static_cast<size_t>(size), "%d", target);
    } else {
        std::snprintf(text, static_cast<size_t>(size), "OFF");
    }
}

int matchLeader() {
    int leader = -1;
    for (int seat = 0; seat < kSeatCount; ++seat) {
        const Player& player = *g_players[seat];
        if (player.active == 0) continue;
        if (leader < 0 || player.totalScore > g_players[leader]->totalScore) leader = seat;
    }
    return leader;
}

int matchWinner() {
    const int32_t target = targetPoints();
    const int leader = matchLeader();
    if (target == 0 || leader < 0) return -1;
    const int32_t best = g_players[leader]->totalScore;
    if (best < target) return -1;
    // The leader is merely the first of equal totals: 100, 100 and 40 against a target of 100 give
    // no winner yet.
    for (int seat = 0; seat < kSeatCount; ++seat) {
        const Player& player = *g_players[seat];
        if (seat != leader && player.active != 0 && player.totalScore == best) return -1;
    }
    return leader;
}

int rankSeats(int (&seats)[10]) {
    int count = 0;
    for (int seat = 0; seat < kSeatCount; ++seat) {
        if (g_players[seat]->active == 0) continue;
        // Insertion after every seat with at least this total keeps seat order on a tie.
        int at = count;
        // Totals 5, 9, 5 in seats 0, 1, 2 come out as 1, 0, 2. Entries of seats beyond the
        // returned count are left unwritten.
        while (at > 0 && g_players[seats[at - 1]]->totalScore < g_players[seat]->totalScore) {
            seats[at] = seats[at - 1];
            --at;
        }
        seats[at] = seat;
        ++count;
    }
    return count;
}

void countMatchRound() { g_matchRounds = wrapAdd(g_matchRounds, 1); }

void startNewMatch() {
    g_matchNumber = wrapAdd(g_matchNumber, 1);
    g_matchRounds = 0;
}
