// Turn keys that two active seats share. All seats read one keyboard, so a
// key two seats use turns both cycles at once.
#pragma once

#include <cstdint>

// Whether a turn key can ever be pressed: 0 (no key chosen) and values a
// foreign save file left outside the key and pad codes never are.
bool pressableKey(int32_t code);

// The lowest active seat other than seat whose turn key is code; -1 if none
// (always -1 for a key that cannot be pressed).
int otherActiveHolder(int32_t code, int seat);

// Two active seats, first < second, that both use code.
struct SharedKey {
    int first = -1;
    int second = -1;
    int32_t code = 0;
};

// Every pair of active seats with a pressable key in common, one per key
// they share: the first pair (lowest seats, left key before right) into
// *first when there is one, and the number of pairs.
int findSharedKeys(SharedKey* first);
