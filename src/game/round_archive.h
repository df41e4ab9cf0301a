// Every round of the evening, scored or left with ESC, kept as a replay in
// the rounds folder of the game folder, named for when it ended. The folder
// keeps at most 1,000 rounds and 100 MB; the oldest go first. The files are
// written on the background thread, so the frame thread never waits on them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

constexpr const char* kRoundsFolder = "rounds";
constexpr size_t kMaxKeptRounds = 1000;
constexpr uint64_t kMaxKeptRoundBytes = uint64_t{100} * 1000 * 1000;

// "20261221-180509-3.rpl": the round's end and its number in this game.
std::string roundFileName(const platform::CalendarTime& ended, int32_t number);
// Removes kept rounds from folder, oldest first, until at most maxFiles
// remain and they hold at most maxBytes together. Only files named like
// roundFileName's are counted or removed.
void pruneRounds(const std::string& folder, size_t maxFiles, uint64_t maxBytes);

// After a round: its replay (nullptr when it was not recorded whole) goes
// to the rounds folder, and the line of a scored round to the history.
void archiveRound(const std::vector<uint8_t>* replay);
