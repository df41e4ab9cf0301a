/*
 * Keeps one record per phone number and, once a frame, turns the server's events into seat changes
 * and messages to the phones' pages. servePhones first admits phones that waited through a round,
 * then takes new events, then goes over the known records to apply names, release seats and send
 * states. A token ties a returning phone to its record, while the connection number is good only
 * until the link drops. The seat's former keys, name and active flag stay in the record so that
 * they can be put back.
 */
#include "game/phone_seats.h"

#include <cstdio>
#include <cstring>

#include "game/player.h"
#include "game/roster.h"
#include "input/phone_message.h"
#include "video/display.h"

PhoneRecord g_phones[kPhoneCount];
uint32_t g_phonesChanged = 0;

namespace {

// Enough for every phone to say hello and name itself in one frame; a flood
// waits for the next frames instead of holding this one.
constexpr int kEventsPerFrame = 64;
// The clock for awaySince: it advances by one per servePhones call, so time away is measured in
// frames served.
uint64_t g_frames = 0;

// Connection 0 marks a phone that is away, so it must never match; otherwise an event with 0 would
// find the first absent phone.
PhoneRecord* recordOfConnection(int32_t connection) {
    for (PhoneRecord& record : g_phones)
        if (record.known && record.connection == connection && connection != 0) return &record;
    return nullptr;
}

// Goes through the whole length with no early exit, so the time taken does not tell how many
// leading characters matched. Both strings must hold kPhoneTokenLength characters; recordOfToken
// checks the length of the incoming one first.
bool sameToken(const char* a, const char* b) {
    uint8_t difference = 0;
    for (int i = 0; i < platform::kPhoneTokenLength; ++i) difference |= static_cast<uint8_t>(a[i] ^ b[i]);
    return difference == 0;
}

PhoneRecord* recordOfToken(const char* token) {
    if (std::strlen(token) != static_cast<size_t>(platform::kPhoneTokenLength)) return nullptr;
    for (PhoneRecord& record : g_phones)
        if (record.known && sameToken(record.token, token)) return &record;
    return nullptr;
}

// Each random byte gives two hex digits, high half first: 0xA7 becomes "a7". The token therefore
// carries half as many random bytes as it has characters.
void newToken(char (&token)[platform::kPhoneTokenLength + 1]) {
    uint8_t bytes[platform::kPhoneTokenLength / 2];
    platform::secureRandom(bytes, sizeof bytes);
    static const char kHex[] = "0123456789abcdef";
    for (size_t i = 0; i < sizeof bytes; ++i) {
        token[2 * i] = kHex[bytes[i] >> 4];
        token[2 * i + 1] = kHex[bytes[i] & 15];
    }
    token[platform::kPhoneTokenLength] = '\0';
}

// The key codes are the proof of ownership: they are derived from the phone's number, so new keys
// set on the seat end the phone's hold on it.
bool seatHoldsPhone(int seat, int32_t phone) {
    const Player& player = *g_players[seat];
    return player.leftKey == phoneLeftCode(phone) && player.rightKey == phoneRightCode(phone);
}

void takeSeat(PhoneRecord& record, int32_t phone, int seat) {
    Player& player = *g_players[seat];
    record.seat = seat;
    // The old values must be saved before the lines below overwrite them; giveSeatBack has no
    // other source for them.
    record.oldLeftKey = player.leftKey;
    record.oldRightKey = player.rightKey;
    record.oldActive = player.active;
    std::memcpy(record.oldName, player.name, sizeof record.oldName);
    player.active = 1;
    player.human = 1;
    player.leftKey = phoneLeftCode(phone);
    player.rightKey = phoneRightCode(phone);
    std::memset(player.name, 0, sizeof player.name);
    std::snprintf(player.name, sizeof player.name, "PHONE %d", phone);
}

// The seat gets back its keys and name, and with restore its state too,
// unless someone has given it other keys meanwhile: then it is theirs now.
void giveSeatBack(const PhoneRecord& record, int32_t phone, bool restore) {
    if (record.seat < 0 || record.seat >= kSeatCount || !seatHoldsPhone(record.seat, phone)) return;
    Player& player = *g_players[record.seat];
    player.leftKey = record.oldLeftKey;
    player.rightKey = record.oldRightKey;
    if (restore) player.active = record.oldActive != 0 ? 1 : 0;
    std::memcpy(player.name, record.oldName, sizeof player.name);
}

// The phone number counts from 1. The refusal and the return of the seat both read the record, so
// it is cleared last; after that the number is free for another phone.
void forget(int32_t phone, const char* reason, bool restore) {
    PhoneRecord& record = g_phones[phone - 1];
    if (record.connection != 0) platform::phoneRefuse(record.connection, reason);
    giveSeatBack(record, phone, restore);
    record = PhoneRecord{};
    ++g_phonesChanged;
}

void welcome(PhoneRecord& record, int32_t phone, int32_t connection) {
    // Replaces any earlier connection of this phone. A late "gone" event for the old one then
    // finds no record and cannot mark the phone as away.
    record.connection = connection;
    record.lastSent[0] = '\0';  // the page is told its seat afresh
    char text[platform::kPhoneTextMax];
    formatPhoneWelcome(text, phone, record.token);
    platform::phoneAccept(connection, phone, text);
    ++g_phonesChanged;
}

// A phone coming back gets its seat at once, even during a round; a new
// one waits for the round to end, as seats only change between rounds.
bool hello(const platform::PhoneEvent& event, PhonePhase phase) {
    // The token is looked up before the phase is tested, which is what lets a known phone back in
    // during a round. Its number is its index in g_phones plus 1.
    if (PhoneRecord* known = recordOfToken(event.token)) {
        welcome(*known, static_cast<int32_t>(known - g_phones) + 1, event.connection);
        return true;
    }
    // False asks the caller to queue the event. Every other path returns true, including the
    // refusals, because the phone has then had its answer.
    if (phase != PhonePhase::between) return false;
    int32_t phone = 0;
    for (int32_t n = 1; n <= kPhoneCount && phone == 0; ++n)
        if (!g_phones[n - 1].known) phone = n;
    if (phone == 0) {
        platform::phoneRefuse(event.connection, "x full");
        return true;
    }
    // joinSeat must run before the record is marked known, and a failure here leaves the free
    // record untouched.
    const int seat = joinSeat();
    if (seat < 0) {
        platform::phoneRefuse(event.connection, "x seat");
        return true;
    }
    PhoneRecord& record = g_phones[phone - 1];
    record = PhoneRecord{};
    record.known = true;
    newToken(record.token);
    takeSeat(record, phone, seat);
    welcome(record, phone, event.connection);
    return true;
}

// Only stores the name; takeNewName puts it on the seat between rounds. A second name sent before
// then replaces the first, and an empty one is ignored.
void named(const platform::PhoneEvent& event) {
    PhoneRecord* record = recordOfConnection(event.connection);
    if (record == nullptr || event.name[0] == '\0') return;
    std::memcpy(record->newName, event.name, sizeof record->newName);
}

void takeNewName(PhoneRecord& record) {
    if (record.newName[0] == '\0') return;
    Player& player = *g_players[record.seat];
    // Clearing the whole array first leaves no tail of a longer old name behind the new one.
    std::memset(player.name, 0, sizeof player.name);
    std::memcpy(player.name, record.newName, std::strlen(record.newName));
    record.newName[0] = '\0';
    ++g_phonesChanged;
}

// New phones asking during a round, oldest first.
constexpr int kWaitingMax = 32;
platform::PhoneEvent g_waiting[kWaitingMax];
int g_waitingCount = 0;

void wait(const platform::PhoneEvent& event) {
    if (g_waitingCount == kWaitingMax) {
        platform::phoneRefuse(event.connection, "x busy");
        return;
    }
    g_waiting[g_waitingCount++] = event;
}

// Closes the gaps in place. kept never passes i, so no entry is overwritten before it has been
// looked at, and the rest stay in order of arrival.
void leaveWaiting(int32_t connection) {
    int kept = 0;
    for (int i = 0; i < g_waitingCount; ++i)
        if (g_waiting[i].connection != connection) g_waiting[kept++] = g_waiting[i];
    g_waitingCount = kept;
}

// The record stays known and keeps its seat; only the connection is cleared. A phone that was
// still waiting has no record, so nothing happens for it here.
void gone(const platform::PhoneEvent& event) {
    PhoneRecord* record = recordOfConnection(event.connection);
    if (record == nullptr) return;
    record->connection = 0;
    record->awaySince = g_frames;
    ++g_phonesChanged;
}

PhoneSeatState stateOf(const Player& player, PhonePhase phase) {
    if (player.active == 0) return PhoneSeatState::waiting;
    switch (phase) {
    case PhonePhase::between: return PhoneSeatState::waiting;
    case PhonePhase::getReady: return PhoneSeatState::getReady;
    case PhonePhase::playing: break;
    }
    // escaped is tested before alive, so a seat that got away is reported as escaped whatever its
    // alive flag says.
    if (player.escaped != 0) return PhoneSeatState::escaped;
    return player.alive != 0 ? PhoneSeatState::playing : PhoneSeatState::out;
}

void tell(PhoneRecord& record, int32_t phone, PhonePhase phase) {
    if (record.connection == 0 || record.seat < 0) return;
    const Player& player = *g_players[record.seat];
    PhoneSeatView view;
    view.seat = record.seat + 1;
    view.state = stateOf(player, phase);
    view.points = player.totalScore;
    view.name = player.name;
    if (g_display != nullptr && g_display->palette != nullptr) {
        const PaletteEntry& entry = g_display->palette->entries[player.shownColor()];
        view.colour = platform::Rgb{entry.red, entry.green, entry.blue};
    }
    char text[platform::kPhoneTextMax];
    formatPhoneSeat(text, view);
    // The finished text is compared, not the single fields, so a change in anything the page shows
    // causes one send and an unchanged seat costs no traffic.
    if (std::strcmp(text, record.lastSent) == 0) return;
    std::memcpy(record.lastSent, text, sizeof text);
    platform::phoneSend(phone, text);
}

}  // namespace

// The second pass takes over a human seat in use, but only one without a phone and with its
// default keys, so keys somebody has chosen are left alone.
int joinSeat() {
    for (int seat = 0; seat < kSeatCount; ++seat)
        if (g_players[seat]->active == 0) return seat;
    for (int seat = 0; seat < kSeatCount; ++seat)
        if (g_players[seat]->human != 0 && phoneOfSeat(seat) == 0 && hasDefaultKeys(seat)) return seat;
    return -1;
}

int32_t phoneOfSeat(int seat) {
    for (int32_t phone = 1; phone <= kPhoneCount; ++phone)
        if (g_phones[phone - 1].known && g_phones[phone - 1].seat == seat) return phone;
    return 0;
}

void servePhones(PhonePhase phase, int heldSeat) {
    ++g_frames;
    const bool between = phase == PhonePhase::between;
    if (between) {
        // The count is taken and reset before the loop. In this phase hello answers each phone at
        // once, so none returns to the queue, and those who waited choose seats before this
        // frame's newcomers.
        const int waiting = g_waitingCount;
        g_waitingCount = 0;
        for (int i = 0; i < waiting; ++i) hello(g_waiting[i], phase);
    }
    platform::PhoneEvent event;
    // The limit is tested before the call, so an event beyond it stays with the platform instead
    // of being fetched and lost.
    for (int i = 0; i < kEventsPerFrame && platform::phoneNextEvent(&event); ++i) {
        switch (event.kind) {
        case platform::PhoneEventKind::hello:
            if (!hello(event, phase)) wait(event);
            break;
        case platform::PhoneEventKind::name: named(event); break;
        case platform::PhoneEventKind::gone:
            // A closed connection may belong to a waiting phone or to a seated one, so both are
            // tried; without the first, a closed connection could be given a seat later.
            leaveWaiting(event.connection);
            gone(event);
            break;
        }
    }
    for (int32_t phone = 1; phone <= kPhoneCount; ++phone) {
        PhoneRecord& record = g_phones[phone - 1];
        if (!record.known) continue;
        // Seats change only between rounds: a name typed during one, a phone
        // away too long or a seat made inactive wait for its end.
        if (!between) {
            tell(record, phone, phase);
            continue;
        }
        takeNewName(record);
        // A phone that dropped at frame 100 is still kept at frame 7300, a difference of exactly
        // 7200, and is let go at 7301 if that falls between rounds.
        if (record.connection == 0 && g_frames - record.awaySince > kPhoneComebackFrames) {
            forget(phone, "", true);
            continue;
        }
        // A seat made inactive is free of its phone (not while its dialog
        // is still open: ESC there may make it active again).
        if (record.seat != heldSeat && g_players[record.seat]->active == 0) {
            // No restore here: the seat was switched off on purpose, and restoring oldActive could
            // switch it on again.
            forget(phone, "x freed", false);
            continue;
        }
        tell(record, phone, phase);
    }
}

void dropAllPhones(const char* reason) {
    // Waiting phones have no record yet, so the loop over g_phones would miss them.
    for (int i = 0; i < g_waitingCount; ++i) platform::phoneRefuse(g_waiting[i].connection, reason);
    g_waitingCount = 0;
    for (int32_t phone = 1; phone <= kPhoneCount; ++phone)
        if (g_phones[phone - 1].known) forget(phone, reason, true);
}
