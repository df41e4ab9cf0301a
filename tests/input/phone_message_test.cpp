#include "input/phone_message.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using Kind = platform::PhoneMessageKind;

bool decode(const std::string& text, platform::PhoneMessage* message) {
    return decodePhoneMessage(reinterpret_cast<const uint8_t*>(text.data()), text.size(), message);
}

struct Good {
    std::string text;
    Kind kind;
    int side;
    const char* code;
    const char* token;
    const char* name;
};

TEST(PhoneMessage, ReadsEveryForm) {
    const Good cases[] = {
        {"j482915", Kind::hello, 0, "482915", "", ""},
        {"j000000:0123456789abcdef", Kind::hello, 0, "000000", "0123456789abcdef", ""},
        {"dL", Kind::press, 0, "", "", ""},
        {"dR", Kind::press, 1, "", "", ""},
        {"uL", Kind::release, 0, "", "", ""},
        {"uR", Kind::release, 1, "", "", ""},
        {"nAnna", Kind::name, 0, "", "", "ANNA"},
        {"n", Kind::name, 0, "", "", ""},
        // The game's own letters only: punctuation and UTF-8 bytes go, the
        // name is cut after 11 of those that stay.
        {"nJ\xc3\xb6rg-2 x!", Kind::name, 0, "", "", "JRG2 X"},
        {"nabcdefghijklmnop", Kind::name, 0, "", "", "ABCDEFGHIJK"},
        {"n" + std::string(48, '.'), Kind::name, 0, "", "", ""},
    };
    for (const Good& c : cases) {
        platform::PhoneMessage message;
        ASSERT_TRUE(decode(c.text, &message)) << c.text;
        EXPECT_EQ(message.kind, c.kind) << c.text;
        EXPECT_EQ(message.side, c.side) << c.text;
        EXPECT_STREQ(message.joinCode, c.code) << c.text;
        EXPECT_STREQ(message.token, c.token) << c.text;
        EXPECT_STREQ(message.name, c.name) << c.text;
    }
}

TEST(PhoneMessage, RefusesEverythingElse) {
    const std::string cases[] = {
        "",
        "j",
        "j48291",                     // five digits
        "j4829150",                   // seven
        "j48291a",
        "j482915:",                   // a token too short
        "j482915:0123456789abcde",
        "j482915:0123456789abcdef0",
        "j482915:0123456789ABCDEF",   // tokens are lower case
        "j482915-0123456789abcdef",
        "d", "dl", "dX", "dLL", "xL", "L",
        "n" + std::string(49, 'A'),   // more than 48 bytes of name
        std::string("nA\nB"),         // control bytes
        std::string("nA\x7f"),
        std::string("nA\0B", 4),
        "hello",
        "{\"type\":\"press\"}",
        std::string(65, 'd'),
    };
    for (const std::string& text : cases) {
        platform::PhoneMessage message;
        EXPECT_FALSE(decode(text, &message)) << '"' << text << '"';
    }
}

TEST(PhoneMessage, ReadsNoByteBeyondTheSize) {
    // The bytes after the size would make it a valid hello.
    const char bytes[] = "j482915:0123456789abcdef";
    platform::PhoneMessage message;
    for (size_t size = 0; size < std::strlen(bytes); ++size) {
        if (size == 7) continue;  // "j482915" alone is a hello
        EXPECT_FALSE(decodePhoneMessage(reinterpret_cast<const uint8_t*>(bytes), size, &message)) << size;
    }
    EXPECT_FALSE(decodePhoneMessage(nullptr, 2, &message));
}

TEST(PhoneMessage, SeatTextsCarryWhatThePageShows) {
    char text[platform::kPhoneTextMax];
    PhoneSeatView view;
    view.seat = 10;
    view.state = PhoneSeatState::escaped;
    view.points = -3;
    view.colour = {255, 16, 1};
    view.name = "ANNA";
    formatPhoneSeat(text, view);
    EXPECT_STREQ(text, "s10|e|-3|ff1001|ANNA");
    // A name from a save file holds any byte; the page gets printable ones
    // and never the field separator, and at most the 20 bytes of the field.
    char name[24] = "A|B\x01";
    std::memset(name + 4, 'Z', 19);
    view.name = name;
    formatPhoneSeat(text, view);
    EXPECT_STREQ(text, "s10|e|-3|ff1001|A?B?ZZZZZZZZZZZZZZZZ");
    formatPhoneWelcome(text, 7, "0123456789abcdef");
    EXPECT_STREQ(text, "w7|0123456789abcdef");
}

}  // namespace
