// What phones send is whatever anyone on the network sends: every message
// goes through the decoder, and a stream of them from several connections
// through the inbox's rules, with the game accepting hellos as it would.
// Input: records of [connection byte][length byte][that many bytes].
#include <cstdint>
#include <cstring>

#include "fuzz_support.h"
#include "input/phone_message.h"
#include "platform/phone_inbox.h"

namespace {

constexpr int kConnections = 4;

bool gameLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' '; }

void checkMessage(const platform::PhoneMessage& message) {
    switch (message.kind) {
    case platform::PhoneMessageKind::hello:
        fuzz::check(std::strlen(message.joinCode) == platform::kJoinCodeLength, "a whole code");
        fuzz::check(message.token[0] == '\0' || std::strlen(message.token) == platform::kPhoneTokenLength,
                    "no token or a whole one");
        break;
    case platform::PhoneMessageKind::press:
    case platform::PhoneMessageKind::release: fuzz::check(message.side <= 1, "left or right"); break;
    case platform::PhoneMessageKind::name:
        fuzz::check(std::strlen(message.name) <= platform::kPhoneNameLength, "a name that fits");
        for (const char* c = message.name; *c != '\0'; ++c) fuzz::check(gameLetter(*c), "the game's letters only");
        break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The whole input as one message, exactly as the server hands it over.
    platform::PhoneMessage message;
    if (decodePhoneMessage(data, size, &message)) checkMessage(message);

    phones::Inbox inbox;
    inbox.start("482915", decodePhoneMessage);
    int32_t ids[kConnections];
    for (int32_t& id : ids) id = inbox.open();
    uint64_t now = 0;
    size_t at = 0;
    while (at + 2 <= size) {
        const uint8_t which = data[at];
        const size_t length = data[at + 1] % (platform::kPhoneMessageMax + 8);
        at += 2;
        if (length > size - at) break;
        const int slot = which % kConnections;
        now += which >> 4;
        if (decodePhoneMessage(data + at, length, &message)) checkMessage(message);
        if (!inbox.receive(ids[slot], data + at, length, now)) {
            inbox.closed(ids[slot]);
            ids[slot] = inbox.open();
        }
        at += length;
        platform::PhoneEvent event;
        while (inbox.next(&event)) {
            if (event.kind == platform::PhoneEventKind::hello) inbox.accept(event.connection, 1 + event.connection % 10);
        }
        uint8_t state[platform::kPhoneInputCount];
        inbox.read(state);
        for (uint8_t byte : state) fuzz::check(byte == 0 || byte == 0x80, "inputs are down or up");
    }
    return 0;
}
