// The history file's lines: one round each, as a JSON object. The one
// place that knows the JSON library; the game hands plain structs over.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct HistorySeat {
    int32_t seat = 0;  // 1 to 10, as shown
    std::string name;
    int32_t colour = 0;  // palette index
    bool human = true;
    int32_t crashOrder = 0;  // 1: went out first; 0: still moving at the end
    int32_t roundPoints = 0;
    int32_t totalPoints = 0;
    int32_t games = 0;
    bool escaped = false;
};

struct HistoryRound {
    std::string time;     // when the round ended, local, ISO 8601
    std::string started;  // when the game was started: with match, names one match
    int32_t match = 0;
    int32_t round = 0;  // within the match
    int32_t speed = 0;
    int32_t waitStates = 0;
    int32_t target = 0;  // points, 0: no target
    int32_t winner = 0;  // seat 1 to 10 that won the match with this round; 0: none
    std::vector<HistorySeat> seats;
    std::string replay;  // the round's replay, inside the game folder; "" when not kept
};

// Lines longer than this are not ours; the reader skips them unread.
constexpr size_t kHistoryLineLimit = 16384;

// One line of JSON, without the line end. Names that are not valid UTF-8
// (a save file can bring any bytes) have the bad bytes replaced.
std::string historyEncode(const HistoryRound& round);
// false when line is not a whole, well-formed history line (cut by a power
// loss, edited by hand); round is then unspecified.
bool historyDecode(const std::string& line, HistoryRound& round);

}  // namespace platform
