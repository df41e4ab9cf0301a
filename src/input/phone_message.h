// What a phone and the game say to each other: small texts of fixed forms.
//
// From the phone:
//   "j" code                  hello with the six-digit join code
//   "j" code ":" token        hello from a phone that joined before
//   "dL" "uL" "dR" "uR"       left or right down (finger lands) or up
//   "n" text                  a typed name, at most 48 bytes; only the game's
//                             own letters of it are kept, 11 at most
// From the game:
//   "w" phone "|" token       welcome: the phone's number and its token
//   "s" seat "|" state "|" points "|" rrggbb "|" name
//                             the seat's state: w waiting, r get ready,
//                             p playing, o out, e escaped
//   "x " reason               refused or let go; the connection closes
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/phones.h"
#include "platform/platform.h"

constexpr size_t kPhoneNameBytesMax = 48;

// The decoder the phone server runs on every message: exactly size bytes,
// never more read; false for anything not of the forms above.
bool decodePhoneMessage(const uint8_t* bytes, size_t size, platform::PhoneMessage* message);

enum class PhoneSeatState : char { waiting = 'w', getReady = 'r', playing = 'p', out = 'o', escaped = 'e' };

struct PhoneSeatView {
    int32_t seat = 0;  // 1 to 10
    PhoneSeatState state = PhoneSeatState::waiting;
    int32_t points = 0;
    platform::Rgb colour = {};
    const char* name = "";  // up to 20 bytes are read
};

// The texts the game sends, cut to platform::kPhoneTextMax - 1.
void formatPhoneWelcome(char (&text)[platform::kPhoneTextMax], int32_t phone, const char* token);
void formatPhoneSeat(char (&text)[platform::kPhoneTextMax], const PhoneSeatView& view);
