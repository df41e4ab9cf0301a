/*
 * Translates between the phones' short texts and the game's structures. Incoming bytes pass one
 * size and null check, then the first byte picks the decoder for the rest; each decoder checks its
 * own form and sets the kind only once the message is accepted. Outgoing texts are formatted into
 * fixed buffers with '|' between fields, so a shown name is cleaned before it goes in.
 */
#include "input/phone_message.h"

#include <cstdio>
#include <cstring>

namespace {

bool isDigit(uint8_t c) { return c >= '0' && c <= '9'; }
// Only lower-case hex counts; a token with capitals is refused.
bool isHex(uint8_t c) { return isDigit(c) || (c >= 'a' && c <= 'f'); }

// "j" + code, and ":" + token after it for a phone coming back.
bool decodeHello(const uint8_t* bytes, size_t size, platform::PhoneMessage* message) {
    constexpr size_t kCode = platform::kJoinCodeLength;
    constexpr size_t kToken = platform::kPhoneTokenLength;
    // Only the two exact lengths pass, which keeps every index below inside the message.
    if (size != 1 + kCode && size != 2 + kCode + kToken) return false;
    for (size_t i = 0; i < kCode; ++i)
        if (!isDigit(bytes[1 + i])) return false;
    if (size > 1 + kCode) {
        if (bytes[1 + kCode] != ':') return false;
        for (size_t i = 0; i < kToken; ++i)
            if (!isHex(bytes[2 + kCode + i])) return false;
        // Copied only after code, colon and token have all been checked. A first hello leaves the
        // token as the reset in decodePhoneMessage set it.
        std::memcpy(message->token, bytes + 2 + kCode, kToken);
    }
    std::memcpy(message->joinCode, bytes + 1, kCode);
    message->kind = platform::PhoneMessageKind::hello;
    return true;
}

bool decodeTouch(const uint8_t* bytes, size_t size, platform::PhoneMessage* message) {
    if (size != 2 || (bytes[1] != 'L' && bytes[1] != 'R')) return false;
    message->kind = bytes[0] == 'd' ? platform::PhoneMessageKind::press : platform::PhoneMessageKind::release;
    message->side = bytes[1] == 'L' ? 0 : 1;
    return true;
}

// Letters become capitals, as the name editor types them; digits and spaces
// stay; every other printable byte (and each byte of a UTF-8 letter) is
// dropped. Control bytes make the message bad.
bool decodeName(const uint8_t* bytes, size_t size, platform::PhoneMessage* message) {
    // size is at least 1 because decodePhoneMessage refuses empty messages, so the subtraction
    // cannot wrap. A lone "n" is accepted as an empty name.
    if (size - 1 > kPhoneNameBytesMax) return false;
    size_t length = 0;
    for (size_t i = 1; i < size; ++i) {
        uint8_t c = bytes[i];
        if (c < 0x20 || c == 0x7f) return false;
        if (c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 'a' + 'A');
        const bool kept = (c >= 'A' && c <= 'Z') || isDigit(c) || c == ' ';
        // "Bob-7" becomes "BOB7". Once the name is full the loop still runs on, so a control byte
        // further back refuses the message; by then name may be partly filled, and the caller must
        // ignore it.
        if (kept && length < platform::kPhoneNameLength) message->name[length++] = static_cast<char>(c);
    }
    message->name[length] = '\0';
    message->kind = platform::PhoneMessageKind::name;
    return true;
}

// Names from a save file may hold any byte; the page gets printable ones.
void copyShownName(char* out, size_t room, const char* name) {
    size_t length = 0;
    // Stops after 20 bytes because a name that long may have no NUL.
    for (size_t i = 0; i < 20 && name[i] != '\0' && length + 1 < room; ++i) {
        const auto c = static_cast<uint8_t>(name[i]);
        // '|' is replaced as well, since it would read as a field separator.
        out[length++] = c >= 0x20 && c < 0x7f && c != '|' ? static_cast<char>(c) : '?';
    }
    out[length] = '\0';
}

}  // namespace

bool decodePhoneMessage(const uint8_t* bytes, size_t size, platform::PhoneMessage* message) {
    if (bytes == nullptr || message == nullptr || size == 0 || size > platform::kPhoneMessageMax) return false;
    *message = platform::PhoneMessage{};
    switch (bytes[0]) {
    case 'j': return decodeHello(bytes, size, message);
    case 'd':
    case 'u': return decodeTouch(bytes, size, message);
    case 'n': return decodeName(bytes, size, message);
    default: return false;
    }
}

void formatPhoneWelcome(char (&text)[platform::kPhoneTextMax], int32_t phone, const char* token) {
    std::snprintf(text, sizeof text, "w%d|%.16s", phone, token);
}

void formatPhoneSeat(char (&text)[platform::kPhoneTextMax], const PhoneSeatView& view) {
    char name[24];
    copyShownName(name, sizeof name, view.name);
    // Seat 3 playing with 12 points in pure red as BOB gives "s3|p|12|ff0000|BOB".
    std::snprintf(text, sizeof text, "s%d|%c|%d|%02x%02x%02x|%s", view.seat, static_cast<char>(view.state), view.points,
                  view.colour.red, view.colour.green, view.colour.blue, name);
}
