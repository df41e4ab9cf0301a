// Phones as seats: which seat a joining phone takes, a phone coming back to
// its own seat, letting phones go, and telling each phone's page its seat.
// Frame thread only; the phone server hands everything over through the
// platform's events and snapshot.
#pragma once

#include <cstdint>

#include "input/key_codes.h"
#include "platform/phones.h"

// A phone whose connection dropped keeps its number and seat this many
// frames (two minutes); its seat does not turn meanwhile.
constexpr uint64_t kPhoneComebackFrames = 2 * 60 * 60;
static_assert(platform::kPhoneCount == kPhoneCount);

struct PhoneRecord {
    bool known = false;      // the number belongs to a phone
    int32_t connection = 0;  // its connection; 0 while it is away
    char token[platform::kPhoneTokenLength + 1] = {};
    int32_t seat = -1;
    uint64_t awaySince = 0;  // the frame its connection dropped
    // The seat as it was before the phone took it, given back when it goes.
    int32_t oldLeftKey = 0;
    int32_t oldRightKey = 0;
    int32_t oldActive = 0;
    char oldName[20] = {};
    char newName[platform::kPhoneNameLength + 1] = {};  // typed, not yet taken
    char lastSent[platform::kPhoneTextMax] = {};
};

// Phone n is g_phones[n - 1].
extern PhoneRecord g_phones[kPhoneCount];
// Bumped whenever a phone joins, names itself, goes away or is let go, so a
// screen that lists them knows to draw again.
extern uint32_t g_phonesChanged;

enum class PhonePhase { between, getReady, playing };

// Once per frame: takes the server's events (at most a bounded number), lets
// go of phones away too long and of seats made inactive, and sends each
// phone its seat's state when it changed. heldSeat, when 0 to 9, is a seat
// being edited, whose changes are only judged once the edit is over.
void servePhones(PhonePhase phase, int heldSeat = -1);
// Lets every phone go (the reason goes to its page) and gives the seats back.
void dropAllPhones(const char* reason);
// The seat a joining phone takes: the lowest inactive one; else the lowest
// human seat that no phone holds and has its default keys; -1 when none.
int joinSeat();
// The phone (1 to 10) holding the seat, 0 if none.
int32_t phoneOfSeat(int seat);
