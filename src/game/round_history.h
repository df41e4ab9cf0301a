// The history of the evening: every scored round leaves one line in
// history.jsonl in the game folder, with the seats' points and totals.
#pragma once

#include <cstdint>

#include "platform/history_json.h"
#include "platform/platform.h"

constexpr const char* kHistoryFile = "history.jsonl";

// "2026-12-21T18:05:09+01:00".
void formatIsoTime(char (&text)[32], const platform::CalendarTime& time);
// When this game was started; taken at start-up, or at the first round.
void noteGameStarted();
// The line of the round just scored, from the active seats, the match and
// the settings; winner is the seat (0 to 9) that won the match with it, or -1.
platform::HistoryRound historyOfRound(const platform::CalendarTime& ended, int winner);

// The round just scored waits for its replay's name; the round's files are
// kept together (round_archive).
void noteScoredRound(int winner);
bool scoredRoundPending();
// Hands the waiting line over, with the replay's name, and forgets it.
platform::HistoryRound takeScoredRound(const char* replay);
void forgetScoredRound();
