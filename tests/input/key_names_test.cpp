/*
 * Checks the table that turns a key code into the name shown to the player and into the character
 * the key types. Codes fall into bands: keyboard keys below 0x100, pads from there to 0x2FF,
 * phones from 0x300 and the inputs of joined machines from 0x800. The tests read the keyboard band
 * straight from the arrays and the higher bands through nameOf, which also has to answer for codes
 * outside every band. They share the one global table and change nothing in it, so they can run in
 * any order.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>

#include "input/key_names.h"

namespace {

// A table built from a static initialiser of this file: g_keyNames must
// already be filled, whatever order the translation units start in.
const std::string kNameSeenAtStartUp = g_keyNames.names[0x1D];

TEST(KeyNames, FilledBeforeOtherStaticInitialisers) {
    // Compares the copy taken during static initialisation. Reading the table here instead would
    // prove nothing, since its initialiser has finished by the time a test runs.
    EXPECT_EQ(kNameSeenAtStartUp, "LCONTROL");
}

TEST(KeyNames, NamesOfSelectedCodes) {
    const struct {
        int code;
        const char* name;
    } cases[] = {
        {0x00, "UNKNOWN"},  {0x56, "UNKNOWN"},    {0xFF, "UNKNOWN"},   {0x54, "UNKNOWN"},
        {0x01, "ESCAPE"},   {0x0E, "BACKSPACE"},  {0x0F, "TAB"},       {0x1C, "RETURN"},
        {0x29, "ACCENTGRAVE"}, {0x37, "NUMPAD*"}, {0x38, "LALT"},      {0x39, "SPACE"},
        {0x3A, "CAPITAL"},  {0x44, "F10"},        {0x46, "SCROLLLCK"}, {0x4A, "NUMPAD-"},
        {0x4E, "NUMPAD+"},  {0x52, "NUMPAD0"},    {0x53, "NUMPADDOT"}, {0x57, "F11"},
        {0x58, "F12"},      {0x9C, "NUMPADENTER"}, {0x9D, "RCONTROL"}, {0xB3, "NUMPADCOMMA"},
        {0xB5, "DIVIDE"},   {0xB7, "SYSRQ"},      {0xB8, "RALT"},      {0xC5, "PAUSE"},
        {0xC9, "PRIOR"},    {0xCB, "LEFT"},       {0xCD, "RIGHT"},     {0xD1, "NEXT"},
        {0xD3, "DELETE"},   {0xDD, "APPMENU"},    {0xDE, "UNKNOWN"},   {0xCA, "UNKNOWN"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(g_keyNames.names[c.code], c.name) << "code 0x" << std::hex << c.code;
    }
}

// 0x2300 is the first code past the last machine: machines 2 to 10 take 0x300 codes each, and
// 0x800 + 9 * 0x300 = 0x2300.
TEST(KeyNames, OutOfRangeKeyValuesShowUnknown) {
    // 0x11F is the unused slot between a pad's triggers and its plain buttons.
    // 0x314 to 0x7FF lie between the phones and the joined machines.
    for (int32_t code : {-1, 0x11F, 0x314, 0x7FF, 0x2300, 0x7FFFFFFF, static_cast<int32_t>(0x80000000u)}) {
        EXPECT_STREQ(g_keyNames.nameOf(code), "UNKNOWN") << code;
    }
    // A nameOf that answered UNKNOWN to everything would pass the loop above.
    EXPECT_STREQ(g_keyNames.nameOf(0xCB), "LEFT");
}

// Each pad takes 0x40 codes, with its plain buttons from offset 0x20. So 0x162 is 0x62 past the
// first pad code: one whole pad, then offset 0x22, which gives PAD2 B3.
TEST(KeyNames, PadInputsAreNamedByPadNumberAndInput) {
    const struct {
        int32_t code;
        const char* name;
    } cases[] = {
        {0x100, "PAD1 A"},       {0x101, "PAD1 B"},        {0x106, "PAD1 START"},  {0x10D, "PAD1 LEFT"},
        {0x10E, "PAD1 RIGHT"},   {0x116, "PAD1 LSRIGHT"},  {0x11E, "PAD1 RT"},     {0x120, "PAD1 B1"},
        {0x140, "PAD2 A"},       {0x162, "PAD2 B3"},       {0x17F, "PAD2 B32"},    {0x2FF, "PAD8 B32"},
        {0x2C0, "PAD8 A"},
    };
    for (const auto& c : cases) EXPECT_STREQ(g_keyNames.nameOf(c.code), c.name) << "code 0x" << std::hex << c.code;
    // Every name fits the setup screen's 13-character key column.
    for (int32_t code = 0x100; code < 0x300; ++code) EXPECT_LE(std::strlen(g_keyNames.nameOf(code)), 13u) << code;
}

TEST(KeyNames, PhoneAndMachineInputsNameTheirSource) {
    const struct {
        int32_t code;
        const char* name;
    } cases[] = {
        {phoneLeftCode(1), "PHONE1 L"},   {0x301, "PHONE1 R"},           {phoneRightCode(10), "PHONE10 R"},
        {0x312, "PHONE10 L"},             {machineCode(2, 0xCB), "M2 LEFT"}, {0x800 + 0x300 + 0x100, "M3 PAD1 A"},
        {machineCode(10, 0x1D), "M10 LCONTROL"}, {machineCode(10, 0x2FF), "M10 PAD8 B32"},
        // Cut to the twelve characters a joined machine's key may take.
        {machineCode(10, 0x116), "M10 PAD1 LSR"}, {machineCode(4, 0x11F), "M4 UNKNOWN"},
    };
    for (const auto& c : cases) EXPECT_STREQ(g_keyNames.nameOf(c.code), c.name) << "code 0x" << std::hex << c.code;
    for (int32_t code = kMachineCodeBase; code < kKeyCodeCount; ++code) {
        EXPECT_LE(std::strlen(g_keyNames.nameOf(code)), 12u) << code;
        // Holds for unused inputs too: they keep the machine's prefix, as in M4 UNKNOWN.
        EXPECT_EQ(g_keyNames.nameOf(code)[0], 'M') << code;
    }
}

TEST(KeyNames, ExactlyTheNamedAndTypedCodes) {
    int named = 0;
    int typed = 0;
    for (int code = 0; code < 256; ++code) {
        const char* name = g_keyNames.names[code];
        // ASSERT rather than EXPECT, because strlen and strcmp below must not be given a null
        // pointer.
        ASSERT_NE(name, nullptr) << code;
        ASSERT_GT(std::strlen(name), 0u) << code;
        if (std::strcmp(name, "UNKNOWN") != 0) ++named;
        const char c = g_keyNames.typedChars[code];
        if (c != ' ') ++typed;
        // A key types a character exactly when its name is that one letter or digit.
        const bool singleAlnum = std::strlen(name) == 1 && std::isalnum(static_cast<unsigned char>(name[0]));
        if (singleAlnum) {
            EXPECT_EQ(c, name[0]) << code;
        } else {
            EXPECT_EQ(c, ' ') << code << " " << name;
        }
        EXPECT_FALSE(std::islower(static_cast<unsigned char>(c))) << code;
    }
    // The loop accepts a lost entry, since UNKNOWN paired with a space obeys its rule; only these
    // totals notice it. The 36 are 26 letters and 10 digits.
    EXPECT_EQ(named, 105);
    EXPECT_EQ(typed, 36);
}

// A space means that the key types nothing, so SPACE itself (0x39) looks the same as F1's
// neighbours or LEFT here, and NUMPAD0 (0x52) does not type a digit.
TEST(KeyNames, TypedCharactersFollowKeyPositions) {
    const struct {
        int code;
        char typed;
    } cases[] = {
        {0x02, '1'}, {0x0A, '9'}, {0x0B, '0'}, {0x10, 'Q'}, {0x19, 'P'}, {0x1E, 'A'},
        {0x26, 'L'}, {0x2C, 'Z'}, {0x32, 'M'}, {0x39, ' '}, {0x3B, ' '}, {0xCB, ' '},
        {0x52, ' '}, {0x0C, ' '}, {0x33, ' '},
    };
    for (const auto& c : cases) EXPECT_EQ(g_keyNames.typedChars[c.code], c.typed) << c.code;
}

}  // namespace
