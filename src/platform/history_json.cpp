/*
 * Turns a finished round into one line of JSON and back. Encoding writes a missing winner or
 * replay as null, and decoding maps null back to 0 or an empty text. Decoding is strict: the small
 * readers check presence and type and return false at the first mismatch, which ends the whole
 * decode. Unknown keys are ignored, and parse errors come back as false instead of exceptions.
 */
#include "platform/history_json.h"

#include <limits>

#include <nlohmann/json.hpp>

namespace platform {
namespace {

using nlohmann::json;

// Accepts whole numbers that fit 32 bits and leaves value alone otherwise; 3.0 is refused because
// JSON holds it as a floating-point number.
bool readInt(const json& object, const char* key, int32_t& value) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number_integer()) return false;
    // Checked before the signed conversion, where a huge unsigned number would wrap:
    // 18446744073709551615 would become -1 and pass the range test.
    if (found->is_number_unsigned() && found->get<uint64_t>() > uint64_t{std::numeric_limits<int32_t>::max()})
        return false;
    const int64_t number = found->get<int64_t>();
    if (number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max()) return false;
    value = static_cast<int32_t>(number);
    return true;
}

bool readBool(const json& object, const char* key, bool& value) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_boolean()) return false;
    value = found->get<bool>();
    return true;
}

bool readText(const json& object, const char* key, std::string& value) {
    const auto found = object.find(key);
    if (found == object.end()) return false;
    // No replay file kept is written as null.
    if (found->is_null()) {
        value.clear();
        return true;
    }
    if (!found->is_string()) return false;
    value = found->get<std::string>();
    return true;
}

// The range test comes last, so it sees the number just read. On failure, the fields read before
// the mismatch stay filled in.
bool readSeat(const json& object, HistorySeat& seat) {
    if (!object.is_object()) return false;
    return readInt(object, "seat", seat.seat) && readText(object, "name", seat.name) &&
           readInt(object, "colour", seat.colour) && readBool(object, "human", seat.human) &&
           readInt(object, "crash_order", seat.crashOrder) && readInt(object, "round_points", seat.roundPoints) &&
           readInt(object, "total_points", seat.totalPoints) && readInt(object, "games", seat.games) &&
           readBool(object, "escaped", seat.escaped) && seat.seat >= 1 && seat.seat <= 10;
}

}  // namespace

std::string historyEncode(const HistoryRound& round) {
    json seats = json::array();
    for (const HistorySeat& seat : round.seats) {
        seats.push_back({{"seat", seat.seat},
                         {"name", seat.name},
                         {"colour", seat.colour},
                         {"human", seat.human},
                         {"crash_order", seat.crashOrder},
                         {"round_points", seat.roundPoints},
                         {"total_points", seat.totalPoints},
                         {"games", seat.games},
                         {"escaped", seat.escaped}});
    }
    json line = {{"time", round.time},
                 {"started", round.started},
                 {"match", round.match},
                 {"round", round.round},
                 {"speed", round.speed},
                 {"wait_states", round.waitStates},
                 {"target", round.target},
                 {"winner", round.winner == 0 ? json(nullptr) : json(round.winner)},
                 {"seats", seats},
                 {"replay", round.replay.empty() ? json(nullptr) : json(round.replay)}};
    // The indent of -1 keeps everything on one line, and line breaks inside names are escaped, so
    // a round cannot spill over. The replace handler matters because the default one throws on
    // bytes that are not UTF-8.
    return line.dump(-1, ' ', false, json::error_handler_t::replace);
}

bool historyDecode(const std::string& line, HistoryRound& round) {
    // Tested before parsing, so an overlong line costs no parsing work.
    if (line.size() > kHistoryLineLimit) return false;
    const json object = json::parse(line, nullptr, false);
    if (object.is_discarded() || !object.is_object()) return false;
    // Clears what the caller's struct held, so seats do not pile up on reuse and a null winner
    // leaves 0.
    round = HistoryRound{};
    if (!readText(object, "time", round.time) || !readText(object, "started", round.started) ||
        !readInt(object, "match", round.match) || !readInt(object, "round", round.round) ||
        !readInt(object, "speed", round.speed) || !readInt(object, "wait_states", round.waitStates) ||
        !readInt(object, "target", round.target) || !readText(object, "replay", round.replay))
        return false;
    // Handled apart from the other numbers, since readInt refuses null: the key must be present,
    // but null means nobody won the match.
    const auto winner = object.find("winner");
    if (winner == object.end()) return false;
    if (!winner->is_null() && !readInt(object, "winner", round.winner)) return false;
    const auto seats = object.find("seats");
    if (seats == object.end() || !seats->is_array() || seats->size() > 10) return false;
    for (const json& entry : *seats) {
        HistorySeat seat;
        if (!readSeat(entry, seat)) return false;
        round.seats.push_back(seat);
    }
    return true;
}

}  // namespace platform
