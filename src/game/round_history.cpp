/*
 * Turns the state of the match and its seats into one history record, and holds the record of a
 * scored round until its replay has a name. noteScoredRound fills the single waiting slot,
 * replacing what was there; takeScoredRound or forgetScoredRound empties it.
 */
#include "game/round_history.h"

#include <cstdio>
#include <cstring>

#include "game/play_control.h"
#include "game/match.h"
#include "game/player.h"
#include "game/round.h"

namespace {

// Empty until noteGameStarted runs; historyOfRound tests for that and fills it on first use.
char s_started[32] = "";
bool s_pending = false;
platform::HistoryRound s_round;

}  // namespace

void formatIsoTime(char (&text)[32], const platform::CalendarTime& time) {
    // The sign is printed on its own, so hours and minutes come from the magnitude: -90 gives
    // "-01:30".
    const int32_t offset = time.utcOffsetMinutes < 0 ? -time.utcOffsetMinutes : time.utcOffsetMinutes;
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", time.year % 10000, time.month % 100,
                  time.day % 100, time.hour % 100, time.minute % 100, time.second % 100,
                  time.utcOffsetMinutes < 0 ? '-' : '+', offset / 60 % 100, offset % 60);
}

void noteGameStarted() { formatIsoTime(s_started, platform::calendarNow()); }

platform::HistoryRound historyOfRound(const platform::CalendarTime& ended, int winner) {
    if (s_started[0] == '\0') noteGameStarted();
    platform::HistoryRound round;
    char time[32];
    formatIsoTime(time, ended);
    round.time = time;
    round.started = s_started;
    round.match = g_matchNumber;
    round.round = g_matchRounds;
    round.speed = g_speed;
    round.waitStates = g_waitStates;
    round.target = targetPoints();
    // Seats count from 1 in the history, so seat 0 is written as 1 and 0 is left to mean no match
    // winner.
    round.winner = winner >= 0 ? winner + 1 : 0;
    for (int seat = 0; seat < kSeatCount; ++seat) {
        const Player& player = *g_players[seat];
        // Inactive seats leave no entry, so a position in seats is not a seat number; entry.seat
        // carries that.
        if (player.active == 0) continue;
        platform::HistorySeat entry;
        entry.seat = seat + 1;
        // A name from a save file may fill its field without a terminator.
        entry.name.assign(player.name, strnlen(player.name, sizeof player.name - 1));
        entry.colour = player.shownColor();
        entry.human = player.human != 0;
        entry.crashOrder = g_crashOrder[seat];
        entry.roundPoints = player.roundScore;
        entry.totalPoints = player.totalScore;
        entry.games = player.games;
        entry.escaped = player.escaped != 0;
        round.seats.push_back(entry);
    }
    return round;
}

void noteScoredRound(int winner) {
    s_round = historyOfRound(platform::calendarNow(), winner);
    s_pending = true;
}

bool scoredRoundPending() { return s_pending; }

platform::HistoryRound takeScoredRound(const char* replay) {
    s_pending = false;
    s_round.replay = replay != nullptr ? replay : "";
    // Moves the strings and seats out, so call it once for each pending round, after
    // scoredRoundPending has said yes.
    return std::move(s_round);
}

void forgetScoredRound() { s_pending = false; }
