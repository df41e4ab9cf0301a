/*
 * Starts and stops the phone server and keeps the join code in step with it. phonesOn first goes
 * through phonesOff, so each start begins with no phones, no old events and a new code. The code
 * is empty again after a stop or a failed start.
 */
#include "game/phone_switch.h"

#include <cstdio>
#include <string>
#include <vector>

#include "game/phone_seats.h"
#include "input/phone_message.h"
#include "platform/phones.h"

int32_t g_phonesPort = kDefaultPhonesPort;
char g_joinCode[7] = {};

namespace {

// Six digits, each of the million codes as likely as another.
void newJoinCode() {
    constexpr uint32_t kCodes = 1000000;
    // The limit is 4294000000, a whole multiple of a million. Draws at or above it are repeated,
    // since taking their remainder would favour the codes from 000000 to 967294.
    constexpr uint32_t kUnbiased = 0xFFFFFFFFu - 0xFFFFFFFFu % kCodes;
    uint32_t value = 0;
    do {
        uint8_t bytes[4];
        platform::secureRandom(bytes, sizeof bytes);
        value = static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
                static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
    } while (value >= kUnbiased);
    std::snprintf(g_joinCode, sizeof g_joinCode, "%06u", value % kCodes);
}

}  // namespace

bool phonesOn() {
    phonesOff();
    newJoinCode();
    platform::PhoneServerOptions options;
    options.port = g_phonesPort;
    std::snprintf(options.joinCode, sizeof options.joinCode, "%s", g_joinCode);
    options.decoder = decodePhoneMessage;
    if (platform::phoneServerStart(options)) return true;
    g_joinCode[0] = '\0';
    return false;
}

void phonesOff() {
    if (platform::phoneServerRunning()) {
        // The phones are let go while the server still runs, so that the reason can be handed to
        // their connections.
        dropAllPhones("x stopped");
        platform::phoneServerStop();
    }
    // Events of connections that closed with the server are of no phone now.
    platform::PhoneEvent event;
    while (platform::phoneNextEvent(&event)) {
    }
    g_joinCode[0] = '\0';
}

bool phonesListening() { return platform::phoneServerRunning(); }

void phoneJoinAddress(char (&text)[80]) {
    text[0] = '\0';
    if (!platform::phoneServerRunning()) return;
    const std::vector<std::string> addresses = platform::phoneAddresses();
    if (addresses.empty()) return;
    // Uses the port the server reports, which may differ from g_phonesPort.
    std::snprintf(text, sizeof text, "http://%s:%d/#k=%s", addresses.front().c_str(), platform::phoneServerPort(),
                  g_joinCode);
}
