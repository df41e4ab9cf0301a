// Names and typed characters of the DirectInput scan codes.
#pragma once

#include <cstdint>

#include "input/key_codes.h"
#include "platform/platform.h"

class KeyNameTable {
public:
    const char* names[256] = {};
    char typedChars[256] = {};
    // "PAD1 A", "PAD2 B3", ...: one name for every pad input code.
    char padNames[platform::kPadCodeCount][16] = {};
    // "PHONE1 L", "PHONE1 R", ...
    char phoneNames[kPhoneCodeCount][16] = {};
    // "M2 LEFT", "M3 PAD1 A": the machine, then its own name for the input,
    // cut to what a key field shows.
    static constexpr int32_t kMachineNameLength = 12;
    char machineNames[kKeyCodeCount - kMachineCodeBase][kMachineNameLength + 1] = {};

    // Constant-evaluated (g_keyNames is constinit), so the table is filled
    // before any static initialiser of the game can look a key up.
    constexpr KeyNameTable();

    // "UNKNOWN" for codes that are neither a key nor a pad input, as for
    // unnamed keys. A pad that is not connected still has its names.
    constexpr const char* nameOf(int32_t code) const {
        if (isKeyboardCode(code)) return names[code];
        if (isPhoneCode(code)) return phoneNames[code - kPhoneCodeBase];
        if (isMachineCode(code)) return machineNames[code - kMachineCodeBase];
        if (code < platform::kPadCodeBase || code >= platform::kPadCodeBase + platform::kPadCodeCount) return "UNKNOWN";
        const char* padName = padNames[code - platform::kPadCodeBase];
        return padName[0] != '\0' ? padName : "UNKNOWN";
    }
};

extern const KeyNameTable g_keyNames;
