#include "game/shared_keys.h"

#include "game/player.h"
#include "input/key_state.h"

namespace {

bool usesKey(const Player& player, int32_t code) { return player.leftKey == code || player.rightKey == code; }

}  // namespace

bool pressableKey(int32_t code) { return code > 0 && code < kKeyCodeCount; }

int otherActiveHolder(int32_t code, int seat) {
    if (!pressableKey(code)) return -1;
    for (int other = 0; other < kSeatCount; ++other) {
        if (other == seat || g_players[other] == nullptr) continue;
        const Player& player = *g_players[other];
        if (player.active != 0 && usesKey(player, code)) return other;
    }
    return -1;
}

int findSharedKeys(SharedKey* first) {
    int pairs = 0;
    for (int a = 0; a < kSeatCount; ++a) {
        if (g_players[a] == nullptr || g_players[a]->active == 0) continue;
        const Player& one = *g_players[a];
        for (int b = a + 1; b < kSeatCount; ++b) {
            if (g_players[b] == nullptr || g_players[b]->active == 0) continue;
            const Player& other = *g_players[b];
            const int32_t keys[2] = {one.leftKey, one.rightKey};
            for (int k = 0; k < 2; ++k) {
                const int32_t code = keys[k];
                // A seat with the same key on both sides shares it once.
                if (k == 1 && code == keys[0]) continue;
                if (!pressableKey(code) || !usesKey(other, code)) continue;
                if (pairs == 0 && first != nullptr) *first = SharedKey{a, b, code};
                ++pairs;
            }
        }
    }
    return pairs;
}
