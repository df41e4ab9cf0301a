// Writes the regression replays: rounds played by the game's own code on
// the headless platform and kept by its recorder.
//
//   brask_make_replays FOLDER      (the fixtures live in tests/replays)
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "support/replay_rounds.h"
#include "support/temp_dir.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: brask_make_replays FOLDER\n", stderr);
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::absolute(argv[1]);
    int failures = 0;
    // The game writes its lastround.rpl where it runs: in a scratch folder.
    TempDir scratch;
    for (auto make : regressionRounds()) {
        const RecordedRound round = make();
        if (round.file.empty() || !round.shows) {
            std::fprintf(stderr, "brask_make_replays: %s did not play as scripted\n", round.name.c_str());
            ++failures;
            continue;
        }
        std::ofstream out(folder / round.name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(round.file.data()), static_cast<std::streamsize>(round.file.size()));
        if (!out) {
            std::fprintf(stderr, "brask_make_replays: could not write %s\n", (folder / round.name).c_str());
            ++failures;
            continue;
        }
        std::printf("%s: %zu bytes\n", round.name.c_str(), round.file.size());
    }
    return failures == 0 ? 0 : 1;
}
