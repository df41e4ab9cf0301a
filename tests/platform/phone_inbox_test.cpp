/*
 * Feeds text messages to the inbox as if they came from phones and checks who is let in, whose
 * presses count and when a connection is refused. A connection is opened, says hello with the
 * code, and waits as an event until the game accepts it under a phone number; only then do its
 * presses show in the input state. The tests pass the time in by hand, so the limits on messages
 * and wrong guesses are tried without waiting.
 */
#include "platform/phone_inbox.h"

#include <gtest/gtest.h>

#include <string>

#include "input/phone_message.h"

namespace {

class PhoneInboxTest : public ::testing::Test {
protected:
    phones::Inbox inbox;
    uint64_t now = 1000;

    void SetUp() override { inbox.start("482915", decodePhoneMessage); }

    // True while the connection may stay, false when it is to be closed. The bytes go in with
    // their length and no terminator.
    bool say(int32_t connection, const std::string& text) {
        return inbox.receive(connection, reinterpret_cast<const uint8_t*>(text.data()), text.size(), now);
    }
    // A connection that said hello and was accepted as phone.
    int32_t joined(int32_t phone) {
        const int32_t connection = inbox.open();
        EXPECT_TRUE(say(connection, "j482915"));
        platform::PhoneEvent event;
        // Takes the hello off the queue, so a test that uses this helper does not meet it later.
        EXPECT_TRUE(inbox.next(&event));
        EXPECT_EQ(event.kind, platform::PhoneEventKind::hello);
        // 0 means that no other connection held this phone number.
        EXPECT_EQ(inbox.accept(connection, phone), 0);
        return connection;
    }
    std::string inputs() {
        uint8_t state[platform::kPhoneInputCount];
        // Reading also uses up latched taps, so two calls in a row can differ.
        inbox.read(state);
        std::string shown;
        // A byte other than 0x80 or 0 becomes '?', which fails the comparison instead of passing
        // for up or down.
        for (uint8_t byte : state) shown += byte == 0x80 ? '1' : byte == 0 ? '0' : '?';
        return shown;
    }
};

TEST_F(PhoneInboxTest, TheFirstMessageMustBeHelloWithTheCode) {
    struct Case {
        const char* first;
        bool kept;
    };
    const Case cases[] = {{"j482915", true}, {"j482916", false}, {"dL", false}, {"nANNA", false}, {"garbage", false}};
    for (const Case& c : cases) {
        const int32_t connection = inbox.open();
        EXPECT_EQ(say(connection, c.first), c.kept) << c.first;
    }
    // Only the one with the code reached the game; a second hello closes it.
    platform::PhoneEvent event;
    ASSERT_TRUE(inbox.next(&event));
    EXPECT_EQ(event.kind, platform::PhoneEventKind::hello);
    // The refused connections left no event behind.
    EXPECT_FALSE(inbox.next(&event));
    EXPECT_FALSE(say(event.connection, "j482915"));
}

TEST_F(PhoneInboxTest, AnEmptyCodeOpensNothing) {
    inbox.start("", decodePhoneMessage);
    EXPECT_FALSE(say(inbox.open(), "j000000"));
    inbox.stop();
    EXPECT_FALSE(say(inbox.open(), "j482915"));
}

TEST_F(PhoneInboxTest, PressesSteerOnlyOnceAcceptedAndTapsAreLatched) {
    const int32_t connection = inbox.open();
    ASSERT_TRUE(say(connection, "j482915"));
    ASSERT_TRUE(say(connection, "dL"));
    EXPECT_EQ(inputs(), std::string(20, '0')) << "a press before the game answered";
    inbox.accept(connection, 3);
    // A tap between two reads is seen once; a held side stays down.
    ASSERT_TRUE(say(connection, "dL"));
    ASSERT_TRUE(say(connection, "uL"));
    ASSERT_TRUE(say(connection, "dR"));
    // Each phone has two places, left then right, starting at (phone - 1) * 2. Phone 3 owns places
    // 4 and 5: the left tap shows although it is already released, and is gone at the next read,
    // while the right stays.
    EXPECT_EQ(inputs(), "00001100000000000000");
    EXPECT_EQ(inputs(), "00000100000000000000");
    // Gone: its inputs go up, and the game hears which phone went.
    inbox.closed(connection);
    EXPECT_EQ(inputs(), std::string(20, '0'));
    platform::PhoneEvent event;
    // The first event is the hello, which this test had not yet taken; the second is the
    // departure.
    ASSERT_TRUE(inbox.next(&event));
    ASSERT_TRUE(inbox.next(&event));
    EXPECT_EQ(event.kind, platform::PhoneEventKind::gone);
    EXPECT_EQ(event.phone, 3);
}

TEST_F(PhoneInboxTest, AcceptingAPhoneNumberAgainMovesItOff) {
    const int32_t first = joined(2);
    const int32_t second = inbox.open();
    ASSERT_TRUE(say(second, "j482915"));
    EXPECT_EQ(inbox.accept(second, 2), first);
    // The old connection is still listened to, but its press no longer reaches an input.
    ASSERT_TRUE(say(first, "dL"));
    EXPECT_EQ(inputs(), std::string(20, '0')) << "the old connection still steers";
    ASSERT_TRUE(say(second, "dR"));
    EXPECT_EQ(inputs(), "00010000000000000000");
    EXPECT_EQ(inbox.connectionOf(2), second);
}

TEST_F(PhoneInboxTest, AFloodClosesItsConnectionButFingersAreFine) {
    const int32_t calm = joined(1);
    const int32_t flood = joined(2);
    // Twenty taps a second on both sides at once, for five seconds.
    for (int step = 0; step < 100; ++step) {
        // Two messages every 50 ms make 40 a second, 200 in all, and none may be refused.
        now += 50;
        ASSERT_TRUE(say(calm, step % 2 == 0 ? "dL" : "uL"));
        ASSERT_TRUE(say(calm, step % 2 == 0 ? "dR" : "uR"));
    }
    // Time stands still during the flood, so no allowance comes back and the loop ends once the
    // burst is spent.
    int kept = 0;
    while (say(flood, "dL")) ++kept;
    EXPECT_GE(kept, phones::kMessageBurst - 1);
    EXPECT_LE(kept, phones::kMessageBurst + 1);
}

TEST_F(PhoneInboxTest, GuessingTheCodeIsSlowedForEveryone) {
    int refused = 0;
    // Every guess uses a fresh connection, so the count has to be shared; one kept per connection
    // would never fill up.
    for (int guess = 0; guess < phones::kWrongCodeBurst; ++guess)
        refused += say(inbox.open(), "j" + std::to_string(100000 + guess)) ? 0 : 1;
    EXPECT_EQ(refused, phones::kWrongCodeBurst);
    // The guesses used up the burst: even the right code waits now...
    EXPECT_FALSE(say(inbox.open(), "j482915"));
    // ...until a second has passed.
    now += 1000;
    EXPECT_TRUE(say(inbox.open(), "j482915"));
}

}  // namespace
