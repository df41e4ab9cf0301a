/*
 * Runs a round from seat set-up to scoring, with its progress kept in the globals below.
 * setUpRoundSeats must come first, since it sets the counters that the moves, the countdown and
 * the scoring rely on; it needs the seats createRoster makes. In each play frame turnSeats applies
 * the keys and moveSeats advances the seats, taking out those that hit something. A finished round
 * goes through scoreRound, one left early through abandonRound.
 */
#include "game/round.h"

#include <new>

#include "effects/explosion.h"
#include "effects/wrap.h"
#include "game/computer_level.h"
#include "game/counts.h"
#include "game/play_control.h"
#include "game/player.h"
#include "game/roster.h"
#include "game/round_sounds.h"
#include "video/display.h"

int32_t participants = 0;
int32_t aliveCount = 0;
int32_t humansAlive = 0;
int32_t roundEndCountdown = 0;
// Owned here: an entry is deleted when its explosion finishes, when it is replaced, or at the next
// set-up.
Explosion* g_explosions[kSeatCount] = {};
int32_t g_crashOrder[kSeatCount] = {};

namespace {

constexpr int32_t kCountdownStart = 230;

// Must run once for a seat, while aliveCount still includes it. With 4 participants the first out
// scores 0 and gets order 1, the second scores 1 and gets order 2. Of two seats hit in the same
// frame, the lower-numbered goes out first and so scores less.
void goOut(int seat, Player& player) {
    // The k-th cycle out gets k - 1: aliveCount still counts this one.
    player.roundScore = wrapAdd(player.roundScore, participants - aliveCount);
    g_crashOrder[seat] = participants - aliveCount + 1;
    if (isInField(player.x, player.y) == 0) player.escaped = 1;
    player.alive = 0;
    player.mutate();
    --aliveCount;
    if (player.human != 0) --humansAlive;
    if (player.escaped != 0) {
        soundEscape();
    } else {
        soundCrash();
        // The one allocation of the running game; without memory the crash
        // simply has no explosion.
        delete g_explosions[seat];
        g_explosions[seat] = new (std::nothrow)
            Explosion(g_display->backBuffer, g_display->pitch, player.x, player.y, player.shownColor());
    }
}

void moveSeat(int seat) {
    // Comes before the alive test, so a crashed seat's explosion keeps running after the seat has
    // stopped moving.
    if (Explosion* explosion = g_explosions[seat]; explosion != nullptr && explosion->update() != 0) {
        delete explosion;
        g_explosions[seat] = nullptr;
    }
    Player& player = *g_players[seat];
    if (player.alive == 0) return;
    if (player.human == 0) player.decide(g_speed);
    int32_t head[2] = {player.x, player.y};
    const int32_t hit = g_display->drawTrail(head, player.direction, player.shownColor(), g_speed);
    // The new place must be stored before goOut, which tests it to tell an escape from a crash.
    player.x = head[0];
    player.y = head[1];
    if (hit != 0) goOut(seat, player);
}

}  // namespace

void setUpRoundSeats() {
    participants = 0;
    int32_t humans = 0;
    for (int seat = 0; seat < kSeatCount; ++seat) {
        Player& player = *g_players[seat];
        if (player.active != 0) {
            ++participants;
            if (player.human != 0) ++humans;
        }
        player.alive = player.active;
        player.escaped = 0;
        player.roundScore = 0;
        g_crashOrder[seat] = 0;
        // An explosion still running from the last round would paint into the new arena.
        delete g_explosions[seat];
        g_explosions[seat] = nullptr;
        if (player.active != 0) player.games = addToCount(player.games, 1);
    }
    aliveCount = participants;
    humansAlive = humans;
    setStartPositions();
    roundEndCountdown = kCountdownStart;
}

void turnSeats(const KeyState& keys) {
    for (int seat = 0; seat < kSeatCount; ++seat) {
        Player& player = *g_players[seat];
        // A one-key seat's right key is not read.
        if (isOneKeySeat(player)) {
            // One key steers: the game picks the side that leaves more room.
            if (isPressed(keys, player.leftKey)) player.turnSafer(g_speed);
            continue;
        }
        if (isPressed(keys, player.leftKey)) player.turnLeft();
        if (isPressed(keys, player.rightKey)) player.turnRight();
    }
}

void abandonRound() {
    for (int seat = 0; seat < kSeatCount; ++seat) {
        Player& player = *g_players[seat];
        // Takes back the game setUpRoundSeats counted. Testing active, not alive, includes seats
        // already out.
        if (player.active != 0) player.games = addToCount(player.games, -1);
    }
}

void moveSeats() {
    for (int seat = 0; seat < kSeatCount; ++seat) moveSeat(seat);
}

bool countdownRunsOut() {
    // With nobody left alive the countdown stands still and this stays false.
    if (aliveCount != 1) return false;
    const int32_t before = roundEndCountdown--;
    // Tests the value before the decrement: from 230, 231 calls return false and the next one,
    // finding -1, returns true.
    return before < 0;
}

// Call once a round, as it adds to the scores and totals already there.
void scoreRound() {
    for (int seat = 0; seat < kSeatCount; ++seat) {
        Player& player = *g_players[seat];
        if (player.active == 0) continue;
        if (player.alive != 0) {
            // With 4 participants a survivor gets 0 + 4 + 5 = 9; a cycle that escaped first gets 0
            // + 4 + 20 = 24.
            player.roundScore = wrapAdd(player.roundScore, wrapAdd(participants, 5));
            player.victories = addToCount(player.victories, 1);
        }
        if (player.escaped != 0) {
            player.roundScore = wrapAdd(player.roundScore, wrapAdd(participants, 20));
            player.escapes = addToCount(player.escapes, 1);
        }
        player.totalScore = addToCount(player.totalScore, player.roundScore);
    }
}
