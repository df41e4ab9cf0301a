// Names and typed characters of the DirectInput scan codes.
#pragma once

#include <cstdint>

#include "platform/platform.h"

class KeyNameTable {
public:
    const char* names[256] = {};
    char typedChars[256] = {};
    // "PAD1 A", "PAD2 B3", ...: one name for every pad input code.
    char padNames[platform::kPadCodeCount][16] = {};

    // Constant-evaluated (g_keyNames is constinit), so the table is filled
    // before any static initialiser of the game can look a key up.
    constexpr KeyNameTable();

    // "UNKNOWN" for codes that are neither a key nor a pad input, as for
    // unnamed keys. A pad that is not connected still has its names.
    const char* nameOf(int32_t code) const {
        if (code >= 0 && code < 256) return names[code];
        if (code < platform::kPadCodeBase || code >= platform::kPadCodeBase + platform::kPadCodeCount) return "UNKNOWN";
        const char* padName = padNames[code - platform::kPadCodeBase];
        return padName[0] != '\0' ? padName : "UNKNOWN";
    }
};

extern const KeyNameTable g_keyNames;
