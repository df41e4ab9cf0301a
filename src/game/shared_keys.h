// Turn keys that do more than turn one cycle one way. All seats read one
// keyboard, so a key two seats use turns both cycles at once, a seat with one
// key for both sides never turns, and a key the menus take (SPACE, ...) also
// leaves the statistics or starts a round when pressed at a round's end.
#pragma once

#include <cstdint>

class Player;

// Whether a turn key can ever be pressed: 0 (no key chosen) and values a
// foreign save file left outside the key and pad codes never are.
bool pressableKey(int32_t code);

// Whether the seat's keys turn a cycle: an active seat a human steers. The
// computer never reads its seat's keys.
bool steersByKeys(const Player& player);

// SPACE, RETURN, ESC, S, R, TAB and START on any pad: keys the menus and the
// statistics screen act on.
bool isMenuKey(int32_t code);

// The lowest seat other than seat that steers by keys and whose turn key is
// code; -1 if none (always -1 for a key that cannot be pressed).
int otherActiveHolder(int32_t code, int seat);

// Whether seat's turn key code is one of the kinds above, for a seat that
// steers by keys.
bool clashingKey(int seat, int32_t code);

enum class KeyClash {
    twoSeats,   // seats first < second both use code
    bothSides,  // seat first turns left and right with code
    menuKey,    // seat first turns with a menu key
};

struct SharedKey {
    KeyClash clash = KeyClash::twoSeats;
    int first = -1;
    int second = -1;
    int32_t code = 0;
};

// Every clash among the seats that steer by keys: pairs of seats on one key
// first (lowest seats, left key before right), then seats with one key for
// both sides, then menu keys, by seat. The first goes into *first when there
// is one; returns how many there are.
int findSharedKeys(SharedKey* first);
