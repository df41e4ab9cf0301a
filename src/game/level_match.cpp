/*
 * Plays one round without humans and adds up its points by level. Seats and sides are drawn first,
 * then the seat records and globals are set, then frames run until the round ends, and scoring
 * comes last. It overwrites the global game state and puts nothing back.
 */
#include "game/level_match.h"

#include <cctype>
#include <cstring>

#include "game/play_control.h"
#include "effects/explosion.h"
#include "game/player.h"
#include "effects/random.h"
#include "game/round.h"
#include "video/arena.h"

namespace {

constexpr int kSeatsInPlay = 4;
// A field fills up long before this; it only bounds a round whatever happens.
constexpr uint32_t kFrameLimit = 200000;

// The match's own choices (seats, sides) come from a generator of their
// own, so they do not disturb the game's.
uint32_t mix(uint32_t value) {
    // Xor-shifts and odd multipliers can each be undone, so different inputs give different
    // results; zero stays zero.
    value ^= value >> 16;
    value *= 0x7feb352dU;
    value ^= value >> 15;
    value *= 0x846ca68bU;
    value ^= value >> 16;
    return value;
}

}  // namespace

bool computerRoundOver() { return aliveCount <= 0 || countdownRunsOut(); }

MatchRound playMatchRound(ComputerLevel a, ComputerLevel b, uint32_t seed, uint32_t round) {
    uint32_t choice = mix(seed * 0x9E3779B9U + round);
    auto next = [&choice](uint32_t bound) {
        choice = mix(choice + 0x632BE5ABU);
        return choice % bound;
    };
    // Four of the ten seats, then two of those for each level.
    int seats[kSeatCount];
    for (int i = 0; i < kSeatCount; ++i) seats[i] = i;
    // The first steps of a Fisher-Yates shuffle: j never falls below i, so no seat is picked
    // twice. With i = 1 and ten seats, next(9) gives 0 to 8 and j lies in 1 to 9.
    for (int i = 0; i < kSeatsInPlay; ++i) {
        const int j = i + static_cast<int>(next(static_cast<uint32_t>(kSeatCount - i)));
        const int held = seats[i];
        seats[i] = seats[j];
        seats[j] = held;
    }
    bool sideA[kSeatCount] = {};
    const int firstA = static_cast<int>(next(kSeatsInPlay));
    int secondA = static_cast<int>(next(kSeatsInPlay - 1));
    // Steps over the place already taken: with firstA 1, the draws 0, 1 and 2 become 0, 2 and 3.
    if (secondA >= firstA) ++secondA;
    sideA[seats[firstA]] = true;
    sideA[seats[secondA]] = true;

    for (int seat = 0; seat < kSeatCount; ++seat) {
        Player& player = *g_players[seat];
        player.active = 0;
        player.human = 0;
        player.steering = kTwoKeySteering;
        // Every round starts from the seats' standard tuning.
        player.noise = 8;
        player.hasteChance = 800;
        player.hasteCooldown = 0;
        player.rightTurns = 0;
        player.leftTurns = 0;
    }
    for (int i = 0; i < kSeatsInPlay; ++i) {
        Player& player = *g_players[seats[i]];
        player.active = 1;
        player.level = static_cast<uint8_t>(sideA[seats[i]] ? a : b);
    }

    // Seeded from seed and round alone, so the draws do not depend on which rounds were played
    // before.
    g_random.seed(mix(seed ^ (round * 2654435761U)));
    // The mask clears the top bit, so the cast cannot give a negative seed.
    g_explosionSeed = static_cast<int32_t>(mix(round + seed) & 0x7FFFFFFF);
    g_speed = 2;
    g_waitStates = 0;
    setUpRoundSeats();
    drawEmptyArena();

    MatchRound result;
    // A round stopped by the frame limit is still scored like one that ended by itself.
    while (result.frames < kFrameLimit) {
        ++result.frames;
        moveSeats();
        if (computerRoundOver()) break;
    }
    scoreRound();
    for (int seat = 0; seat < kSeatCount; ++seat) {
        const Player& player = *g_players[seat];
        // Keeps idle seats out of the sums; they would otherwise count for level B, as their sideA
        // entry is false.
        if (player.active == 0) continue;
        if (player.escaped != 0) ++result.escapes;
        (sideA[seat] ? result.pointsA : result.pointsB) += player.roundScore;
    }
    return result;
}

bool levelNamed(const char* name, ComputerLevel& level) {
    for (const ComputerLevel candidate :
         {ComputerLevel::easy, ComputerLevel::normal, ComputerLevel::hard, ComputerLevel::master}) {
        const char* shown = levelName(candidate);
        size_t i = 0;
        // Only name is raised to upper case, so this relies on levelName returning capitals.
        while (name[i] != '\0' && shown[i] != '\0' &&
               std::toupper(static_cast<unsigned char>(name[i])) == shown[i])
            ++i;
        // Both strings must end together: "har" and "harder" each fail against "HARD". Without a
        // match, level is left untouched.
        if (name[i] == '\0' && shown[i] == '\0') {
            level = candidate;
            return true;
        }
    }
    return false;
}
