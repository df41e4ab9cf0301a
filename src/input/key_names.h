// Names and typed characters of the DirectInput scan codes.
#pragma once

#include <cstdint>

class KeyNameTable {
public:
    const char* names[256] = {};
    char typedChars[256] = {};

    // Constant-evaluated (g_keyNames is constinit), so the table is filled
    // before any static initialiser of the game can look a key up.
    constexpr KeyNameTable();

    // "UNKNOWN" for codes outside 0..255, as for unnamed ones.
    const char* nameOf(int32_t scanCode) const {
        return scanCode >= 0 && scanCode < 256 ? names[scanCode] : "UNKNOWN";
    }
};

extern const KeyNameTable g_keyNames;
