// brask --history: the evening from history.jsonl as a table, per name.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/history_json.h"

// What one name did over the rounds read; the sums match the statistics
// screen's columns for the same rounds (Games, Victories, Escapes, Total).
struct HistoryTotals {
    std::string name;
    int32_t rounds = 0;
    int32_t roundWins = 0;  // still moving when the round ended
    int64_t points = 0;
    int32_t escapes = 0;
    int32_t bestRound = 0;
    int32_t matchesWon = 0;
};

struct HistorySummary {
    std::vector<HistoryTotals> names;  // most points first, then first seen first
    int32_t rounds = 0;
    int32_t matches = 0;  // matches that had a winner
    std::string firstTime;
    std::string lastTime;
    int32_t badLines = 0;
    int32_t firstBadLine = 0;  // its line number, from 1
};

// Reads every line of the stream; cut or bad lines are counted and skipped.
HistorySummary summariseHistory(std::FILE* in);
void printHistory(const HistorySummary& summary, std::FILE* out);
// The whole command: 0 when the file was read (even with bad lines, named
// once on err), 1 when it cannot be.
int showHistory(const char* fileName, std::FILE* out, std::FILE* err);
