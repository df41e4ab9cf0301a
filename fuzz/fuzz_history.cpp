// The history file is the player's to edit and a power loss may cut its
// last line: whatever it holds, the reader skips what is not a history line
// and never reads outside the input; a line it takes writes back to a line
// it takes the same.
#include <cstdint>
#include <cstdio>
#include <string>

#include "app/history_table.h"
#include "fuzz_support.h"
#include "platform/history_json.h"

namespace {

std::FILE* g_sink = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::enterScratchFolder("history");
    g_sink = std::fopen("/dev/null", "w");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t begin = 0;
    while (begin <= text.size()) {
        size_t end = text.find('\n', begin);
        if (end == std::string::npos) end = text.size();
        platform::HistoryRound round;
        if (platform::historyDecode(text.substr(begin, end - begin), round)) {
            platform::HistoryRound again;
            fuzz::check(platform::historyDecode(platform::historyEncode(round), again), "a taken line writes back");
            fuzz::check(again.seats.size() == round.seats.size() && again.match == round.match, "the same line");
        }
        begin = end + 1;
    }
    fuzz::check(fuzz::writeFile("history.jsonl", data, size), "the input is written");
    const int status = showHistory("history.jsonl", g_sink, g_sink);
    fuzz::check(status == 0, "a readable file is shown");
    return 0;
}
