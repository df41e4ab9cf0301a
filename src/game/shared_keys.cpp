/*
 * Looks for turn keys that collide between seats, within one seat or with the menus. Each search
 * goes through keySeat, which drops empty seats and seats not steered by keys, and through
 * rightKeyOf, so a one-key seat's stored right key never counts. The result is worked out afresh
 * from g_players on every call; nothing is kept between calls.
 */
#include "game/shared_keys.h"

#include "game/computer_level.h"
#include "game/player.h"
#include "input/key_state.h"

namespace {

// A one-key seat's right key turns nothing: it is no key of the seat's.
int32_t rightKeyOf(const Player& player) { return isOneKeySeat(player) ? 0 : player.rightKey; }

// Code 0 matches every one-key seat, whose right key reads as 0, so callers test pressableKey as
// well.
bool usesKey(const Player& player, int32_t code) { return player.leftKey == code || rightKeyOf(player) == code; }

const Player* keySeat(int seat) {
    const Player* player = g_players[seat];
    return player != nullptr && steersByKeys(*player) ? player : nullptr;
}

}  // namespace

bool pressableKey(int32_t code) { return code > 0 && code < kKeyCodeCount; }

bool steersByKeys(const Player& player) { return player.active != 0 && player.human != 0; }

bool isMenuKey(int32_t code) {
    switch (code) {
    case key::space:
    case key::returnKey:
    case key::escape:
    case key::s:
    case key::r:
    case key::tab:
        return true;
    default:
        break;
    }
    // The remainder removes the pad's number, leaving the input within the pad. The range test
    // comes first because keyboard codes give a negative padCode and the codes of phones and
    // joined machines lie past the local pads.
    const int32_t padCode = code - platform::kPadCodeBase;
    return padCode >= 0 && padCode < platform::kPadCodeCount &&
           padCode % platform::kPadInputs == platform::padInput::start;
}

int otherActiveHolder(int32_t code, int seat) {
    if (!pressableKey(code)) return -1;
    for (int other = 0; other < kSeatCount; ++other) {
        const Player* player = keySeat(other);
        if (other != seat && player != nullptr && usesKey(*player, code)) return other;
    }
    return -1;
}

// Expects code to be one of the seat's own turn keys and does not check it: when both sides share
// a key, any pressable code gives true.
bool clashingKey(int seat, int32_t code) {
    const Player* player = keySeat(seat);
    if (player == nullptr || !pressableKey(code)) return false;
    return player->leftKey == rightKeyOf(*player) || isMenuKey(code) || otherActiveHolder(code, seat) >= 0;
}

int findSharedKeys(SharedKey* first) {
    int clashes = 0;
    // Counts every clash but stores just the first, so the order of the three passes below decides
    // which one the caller sees. Three seats on one key count as three clashes: 0-1, 0-2 and 1-2.
    const auto note = [&](KeyClash clash, int a, int b, int32_t code) {
        if (clashes == 0 && first != nullptr) *first = SharedKey{clash, a, b, code};
        ++clashes;
    };
    for (int a = 0; a < kSeatCount; ++a) {
        const Player* one = keySeat(a);
        if (one == nullptr) continue;
        for (int b = a + 1; b < kSeatCount; ++b) {
            const Player* other = keySeat(b);
            if (other == nullptr) continue;
            const int32_t keys[2] = {one->leftKey, rightKeyOf(*one)};
            for (int k = 0; k < 2; ++k) {
                const int32_t code = keys[k];
                // A seat with the same key on both sides shares it once.
                if (k == 1 && code == keys[0]) continue;
                // Without the pressableKey test, two one-key seats would seem to share code 0.
                if (pressableKey(code) && usesKey(*other, code)) note(KeyClash::twoSeats, a, b, code);
            }
        }
    }
    for (int a = 0; a < kSeatCount; ++a) {
        const Player* one = keySeat(a);
        if (one != nullptr && pressableKey(one->leftKey) && one->leftKey == rightKeyOf(*one))
            note(KeyClash::bothSides, a, -1, one->leftKey);
    }
    for (int a = 0; a < kSeatCount; ++a) {
        const Player* one = keySeat(a);
        if (one == nullptr) continue;
        if (pressableKey(one->leftKey) && isMenuKey(one->leftKey)) note(KeyClash::menuKey, a, -1, one->leftKey);
        const int32_t right = rightKeyOf(*one);
        // A key used for both sides was already noted as the left key, so it counts once as a menu
        // key.
        if (right != one->leftKey && pressableKey(right) && isMenuKey(right)) note(KeyClash::menuKey, a, -1, right);
    }
    return clashes;
}
