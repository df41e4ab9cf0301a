/*
 * Fills one table with a name for each input code and the character each keyboard key types. The
 * constructor sets defaults, lays the two keyboard lists over them, then composes pad, phone and
 * joined-machine names. The machine names come last because they are built by calling nameOf on
 * the keyboard and pad entries already in the table. All helpers are constexpr, since the whole
 * table is worked out by the compiler.
 */
#include "input/key_names.h"

#include <cstddef>

namespace {

struct NamedKey {
    int code;
    const char* name;
};

// DirectInput scan codes and the names the setup screens show for them.
constexpr NamedKey kNamedKeys[] = {
    {0x01, "ESCAPE"}, {0x02, "1"}, {0x03, "2"}, {0x04, "3"}, {0x05, "4"},
    {0x06, "5"}, {0x07, "6"}, {0x08, "7"}, {0x09, "8"}, {0x0A, "9"},
    {0x0B, "0"}, {0x0C, "MINUS"}, {0x0D, "EQUALS"}, {0x0E, "BACKSPACE"}, {0x0F, "TAB"},

    {0x10, "Q"}, {0x11, "W"}, {0x12, "E"}, {0x13, "R"}, {0x14, "T"},
    {0x15, "Y"}, {0x16, "U"}, {0x17, "I"}, {0x18, "O"}, {0x19, "P"},
    {0x1A, "LBRACKET"}, {0x1B, "RBRACKET"}, {0x1C, "RETURN"}, {0x1D, "LCONTROL"},

    {0x1E, "A"}, {0x1F, "S"}, {0x20, "D"}, {0x21, "F"}, {0x22, "G"},
    {0x23, "H"}, {0x24, "J"}, {0x25, "K"}, {0x26, "L"}, {0x27, "SEMICOLON"},
    {0x28, "APOSTROPHE"}, {0x29, "ACCENTGRAVE"}, {0x2A, "LSHIFT"}, {0x2B, "BACKSLASH"},

    {0x2C, "Z"}, {0x2D, "X"}, {0x2E, "C"}, {0x2F, "V"}, {0x30, "B"},
    {0x31, "N"}, {0x32, "M"}, {0x33, "COMMA"}, {0x34, "PERIOD"}, {0x35, "SLASH"},
    {0x36, "RSHIFT"}, {0x37, "NUMPAD*"}, {0x38, "LALT"}, {0x39, "SPACE"}, {0x3A, "CAPITAL"},

    {0x3B, "F1"}, {0x3C, "F2"}, {0x3D, "F3"}, {0x3E, "F4"}, {0x3F, "F5"},
    {0x40, "F6"}, {0x41, "F7"}, {0x42, "F8"}, {0x43, "F9"}, {0x44, "F10"},

    {0x45, "NUMLOCK"}, {0x46, "SCROLLLCK"}, {0x47, "NUMPAD7"}, {0x48, "NUMPAD8"},
    {0x49, "NUMPAD9"}, {0x4A, "NUMPAD-"}, {0x4B, "NUMPAD4"}, {0x4C, "NUMPAD5"},
    {0x4D, "NUMPAD6"}, {0x4E, "NUMPAD+"}, {0x4F, "NUMPAD1"}, {0x50, "NUMPAD2"},
    {0x51, "NUMPAD3"}, {0x52, "NUMPAD0"}, {0x53, "NUMPADDOT"},

    {0x57, "F11"}, {0x58, "F12"},
    {0x9C, "NUMPADENTER"}, {0x9D, "RCONTROL"},
    {0xB3, "NUMPADCOMMA"}, {0xB5, "DIVIDE"}, {0xB7, "SYSRQ"}, {0xB8, "RALT"},

    {0xC5, "PAUSE"}, {0xC7, "HOME"}, {0xC8, "UP"}, {0xC9, "PRIOR"}, {0xCB, "LEFT"},
    {0xCD, "RIGHT"}, {0xCF, "END"}, {0xD0, "DOWN"}, {0xD1, "NEXT"}, {0xD2, "INSERT"},
    {0xD3, "DELETE"},

    {0xDB, "LWIN"}, {0xDC, "RWIN"}, {0xDD, "APPMENU"},
};

// chars[0] belongs to firstCode and each later character to the next code: in the row from 0x10,
// the fifth character, T, is code 0x14.
struct TypedRow {
    int firstCode;
    const char* chars;
};

// The name editor types by key position: the digit row and the three letter
// rows, always upper case, whatever the keyboard layout.
constexpr TypedRow kTypedRows[] = {
    {0x02, "1234567890"},
    {0x10, "QWERTYUIOP"},
    {0x1E, "ASDFGHJKL"},
    {0x2C, "ZXCVBNM"},
};

// What the inputs of one pad are called after "PADn "; inputs without a name
// are never reported.
constexpr const char* kPadInputNames[platform::kPadInputs] = {
    "A", "B", "X", "Y", "BACK", "GUIDE", "START", "LSTICK", "RSTICK", "LB", "RB",
    "UP", "DOWN", "LEFT", "RIGHT", "MISC", "P1", "P2", "P3", "P4", "TOUCH",
    "LSLEFT", "LSRIGHT", "LSUP", "LSDOWN", "RSLEFT", "RSRIGHT", "RSUP", "RSDOWN", "LT", "RT", nullptr,
};

// Writes "PAD<pad> <input>" into a 16-byte field, in a constant expression.
constexpr void composePadName(char (&out)[16], int pad, const char* input) {
    // The pad number gets a single digit, so pad must lie between 1 and 9.
    const char prefix[] = {'P', 'A', 'D', static_cast<char>('0' + pad), ' '};
    int n = 0;
    for (char c : prefix) out[n++] = c;
    // The prefix takes 5 of the 16 bytes and the NUL one, so at most 10 characters of input are
    // kept.
    for (int i = 0; input[i] != '\0' && n < 15; ++i) out[n++] = input[i];
    out[n] = '\0';
}

// Names a numbered button: pad 2 with button 13 gives "PAD2 B13". Only two digits are written, so
// button must stay below 100; the zeroed arrays supply the terminators.
constexpr void composeButtonName(char (&out)[16], int pad, int button) {
    char digits[4] = {};
    if (button >= 10) {
        digits[0] = static_cast<char>('0' + button / 10);
        digits[1] = static_cast<char>('0' + button % 10);
    } else {
        digits[0] = static_cast<char>('0' + button);
    }
    char input[6] = {'B'};
    for (int i = 0; digits[i] != '\0'; ++i) input[i + 1] = digits[i];
    composePadName(out, pad, input);
}

// Appends text to a NUL-terminated name of at most length characters.
template <size_t N>
constexpr void appendName(char (&out)[N], int& n, const char* text) {
    // n carries the length from one call to the next, so a name is built by starting at 0 and
    // appending its pieces in order. Text that does not fit is cut, and the name stays terminated.
    for (int i = 0; text[i] != '\0' && n < static_cast<int>(N) - 1; ++i) out[n++] = text[i];
    out[n] = '\0';
}

// Writes a value from 0 to 99 and needs up to 3 bytes: 10 puts down '1', steps on, then puts down
// '0' and the NUL.
constexpr void appendNumber(char* digits, int value) {
    if (value >= 10) *digits++ = static_cast<char>('0' + value / 10);
    digits[0] = static_cast<char>('0' + value % 10);
    digits[1] = '\0';
}

}  // namespace

constexpr KeyNameTable::KeyNameTable() {
    // Defaults go in first, so codes missing from the lists below keep "UNKNOWN" and type a space.
    for (int code = 0; code < 256; ++code) {
        names[code] = "UNKNOWN";
        typedChars[code] = ' ';
    }
    for (const NamedKey& key : kNamedKeys) names[key.code] = key.name;
    for (const TypedRow& row : kTypedRows) {
        for (int i = 0; row.chars[i] != '\0'; ++i) typedChars[row.firstCode + i] = row.chars[i];
    }
    for (int pad = 0; pad < platform::kPadCount; ++pad) {
        for (int input = 0; input < platform::kPadInputs; ++input) {
            // The index equals the code less kPadCodeBase, which is how nameOf finds the entry. An
            // input with neither a number nor a name leaves its entry empty, and nameOf turns that
            // into "UNKNOWN".
            char (&name)[16] = padNames[pad * platform::kPadInputs + input];
            if (input >= platform::padInput::button1) {
                composeButtonName(name, pad + 1, input - platform::padInput::button1 + 1);
            } else if (kPadInputNames[input] != nullptr) {
                composePadName(name, pad + 1, kPadInputNames[input]);
            }
        }
    }
    for (int phone = 1; phone <= kPhoneCount; ++phone) {
        for (int side = 0; side < 2; ++side) {
            // Phone 3's right side lands at 2 * (3 - 1) + 1 = 5 and becomes "PHONE3 R".
            char (&name)[16] = phoneNames[phoneLeftCode(phone) - kPhoneCodeBase + side];
            char number[3] = {};
            appendNumber(number, phone);
            int n = 0;
            appendName(name, n, "PHONE");
            appendName(name, n, number);
            appendName(name, n, side == 0 ? " L" : " R");
        }
    }
    for (int machine = 2; machine <= kLastMachine; ++machine) {
        // Room for 'M', two digits and the NUL, enough for "M10".
        char prefix[5] = {'M'};
        appendNumber(prefix + 1, machine);
        for (int local = 0; local < kLocalCodeCount; ++local) {
            char (&name)[kMachineNameLength + 1] = machineNames[machineCode(machine, local) - kMachineCodeBase];
            int n = 0;
            appendName(name, n, prefix);
            appendName(name, n, " ");
            // Long names lose their end here: "M10 PAD1 START" has 14 characters and is kept as
            // "M10 PAD1 STA", which has 12. The codes between kLocalCodeCount and the next
            // machine's block stay empty, and isMachineCode keeps nameOf away from them.
            appendName(name, n, nameOf(local));
        }
    }
}

// constinit turns any constructor step that cannot be constant-evaluated, such as a write past an
// array's end, into a compile error.
constinit const KeyNameTable g_keyNames;
