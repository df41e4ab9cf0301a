// Plays computer levels against each other on the headless platform and says
// how often the first took more round points than the second.
//
//   brask_ai_match LEVEL_A LEVEL_B ROUNDS [SEED]
//
// LEVEL is EASY, NORMAL, HARD or MASTER. Each round has four seats, two of
// each level; the seed (default 1) fixes every round, so a match can be
// played again exactly.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/level_match.h"
#include "support/headless_game.h"

namespace {

bool readCount(const char* text, unsigned long& value) {
    char* end = nullptr;
    value = std::strtoul(text, &end, 10);
    return text[0] != '\0' && text[0] != '-' && end != nullptr && *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
    ComputerLevel a{};
    ComputerLevel b{};
    unsigned long rounds = 0;
    unsigned long seed = 1;
    if ((argc != 4 && argc != 5) || !levelNamed(argv[1], a) || !levelNamed(argv[2], b) || !readCount(argv[3], rounds) ||
        rounds == 0 || rounds > 1000000 || (argc == 5 && !readCount(argv[4], seed))) {
        std::fputs("usage: brask_ai_match LEVEL_A LEVEL_B ROUNDS [SEED]\n"
                   "  LEVEL: EASY, NORMAL, HARD or MASTER; ROUNDS 1 to 1000000\n",
                   stderr);
        return 2;
    }

    startHeadlessGame();
    unsigned long winsA = 0;
    unsigned long winsB = 0;
    unsigned long long frames = 0;
    unsigned long escapes = 0;
    for (unsigned long round = 0; round < rounds; ++round) {
        const MatchRound result = playMatchRound(a, b, static_cast<uint32_t>(seed), static_cast<uint32_t>(round));
        if (result.pointsA > result.pointsB) ++winsA;
        if (result.pointsB > result.pointsA) ++winsB;
        frames += result.frames;
        escapes += static_cast<unsigned long>(result.escapes);
    }
    stopHeadlessGame();

    const char* nameA = levelName(a);
    const char* nameB = levelName(b);
    const double share = 100.0 * static_cast<double>(winsA) / static_cast<double>(rounds);
    std::printf("%s wins %lu, %s wins %lu, level %lu; %.0f frames and %.2f escapes a round\n", nameA, winsA, nameB,
                winsB, rounds - winsA - winsB, static_cast<double>(frames) / static_cast<double>(rounds),
                static_cast<double>(escapes) / static_cast<double>(rounds));
    std::printf("%s wins %.1f %% of %lu rounds\n", nameA, share, rounds);
    return 0;
}
