#include "game/roster.h"

#include <cstdio>
#include <cstring>

#include "game/computer_level.h"
#include "game/player.h"
#include "video/display.h"
#include "video/seat_colours.h"

namespace {

struct KeyPair {
    int32_t left;
    int32_t right;
};

// DirectInput scan codes of each seat's turn keys.
constexpr KeyPair kDefaultKeys[kSeatCount] = {
    {0x1D, 0x38},  // LCONTROL, LALT
    {0xCB, 0xCD},  // LEFT, RIGHT
    {0x2F, 0x30},  // V, B
    {0x31, 0x32},  // N, M
    {0x3A, 0x2A},  // CAPITAL, LSHIFT
    {0x10, 0x02},  // Q, 1
    {0x52, 0x53},  // NUMPAD0, NUMPADDOT
    {0x39, 0xB8},  // SPACE, RALT
    {0xD1, 0xC9},  // NEXT, PRIOR
    {0x4E, 0x4A},  // NUMPAD+, NUMPAD-
};

// The computer player's minimum free run for every seat.
constexpr int32_t kClearance = 4;

}  // namespace

void createRoster() {
    uint8_t* buffer = g_display != nullptr ? g_display->backBuffer : nullptr;
    const int32_t pitch = g_display != nullptr ? g_display->pitch : 0;
    for (int seat = 0; seat < kSeatCount; ++seat) {
        // Start-up creates the roster once; a second call (tests) replaces it.
        delete g_players[seat];
        g_players[seat] = new Player(buffer, pitch, kClearance);
        resetSeat(seat);
    }
    g_players[0]->active = 1;
    g_players[1]->active = 1;
    for (int seat = 0; seat < kSeatCount; ++seat) {
        g_players[seat]->leftKey = kDefaultKeys[seat].left;
        g_players[seat]->rightKey = kDefaultKeys[seat].right;
    }
}

void resetSeat(int seat) {
    if (seat < 0 || seat >= kSeatCount || g_players[seat] == nullptr) return;
    Player& p = *g_players[seat];
    p.active = 0;
    p.alive = 0;
    p.escaped = 0;
    p.totalScore = 0;
    p.roundScore = 0;
    p.victories = 0;
    p.escapes = 0;
    p.games = 0;
    std::memset(p.name, 0, sizeof p.name);
    std::snprintf(p.name, sizeof p.name, "Player%2d", seat + 1);
    p.human = 1;
    // A seat set up anew plays as a seat always did: two keys, or NORMAL.
    p.steering = kTwoKeySteering;
    p.level = static_cast<uint8_t>(ComputerLevel::normal);
    // Every seat its own colour, so no two cycles look alike from the start.
    p.color = kSeatColours[seat];
}

bool hasDefaultKeys(int seat) {
    if (seat < 0 || seat >= kSeatCount || g_players[seat] == nullptr) return false;
    return g_players[seat]->leftKey == kDefaultKeys[seat].left && g_players[seat]->rightKey == kDefaultKeys[seat].right;
}

void setStartPositions() {
    for (int seat = 0; seat < kSeatCount; ++seat) {
        if (g_players[seat] == nullptr) continue;
        Player& p = *g_players[seat];
        // Pairs on five rows, facing each other 500 pixels apart.
        const int32_t row = seat - seat % 2;
        p.y = 70 + 45 * row;
        if (seat % 2 == 0) {
            p.direction = 1;
            p.x = 150;
        } else {
            p.direction = 3;
            p.x = 650;
        }
    }
}
