/*
 * Applies the rules for phone connections between the service thread, which calls open, receive
 * and closed, and the frame thread, which polls read and next and answers with accept. A
 * connection must first send a hello with the join code, which becomes an event; only after accept
 * gives it a phone number do its presses reach the input arrays and its names the queue. The
 * public methods lock mutex_, and the private helpers rely on their caller holding it, as the
 * mutex is not recursive.
 */
#include "platform/phone_inbox.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace phones {

namespace {

constexpr uint8_t kDown = 0x80;

bool validPhone(int32_t phone) { return phone >= 1 && phone <= platform::kPhoneCount; }

// Compares all of both codes, so the time taken tells nothing of how much matched.
bool sameCode(const char* a, const char* b) {
    // Differing bits pile up here, so one unequal byte anywhere leaves it nonzero. A stored code
    // that starts with the terminator matches nothing.
    uint8_t difference = 0;
    for (int i = 0; i < platform::kJoinCodeLength; ++i)
        difference |= static_cast<uint8_t>(a[i] ^ b[i]);
    return difference == 0 && b[0] != '\0';
}

}  // namespace

bool Bucket::take(uint64_t nowMs) {
    if (!started) {
        started = true;
        tokensMilli = static_cast<int64_t>(burst) * 1000;
        lastMs = nowMs;
    }
    if (nowMs > lastMs) {
        // Milliseconds times tokens per second are thousandths of a token: 50 ms at 60 a second
        // add 3000, three tokens. The cap on elapsed keeps the product small after a long pause.
        const uint64_t elapsed = std::min<uint64_t>(nowMs - lastMs, 1000000);
        tokensMilli = std::min<int64_t>(tokensMilli + static_cast<int64_t>(elapsed) * perSecond,
                                        static_cast<int64_t>(burst) * 1000);
        lastMs = nowMs;
    }
    if (tokensMilli < 1000) return false;
    tokensMilli -= 1000;
    return true;
}

void Inbox::start(const char* joinCode, platform::PhoneDecoder decoder) {
    std::lock_guard lock(mutex_);
    std::snprintf(joinCode_, sizeof joinCode_, "%s", joinCode);
    decoder_ = decoder;
    // nextId_ is left alone, so a number from before a restart does not match a new connection.
    connections_.clear();
    down_.fill(0);
    latched_.fill(0);
    events_.clear();
    wrongCodes_ = Bucket{kWrongCodeBurst, kWrongCodesPerSecond};
}

void Inbox::stop() { start("", nullptr); }

int32_t Inbox::open() {
    std::lock_guard lock(mutex_);
    Connection connection;
    connection.id = nextId_++;
    connection.messages = Bucket{kMessageBurst, kMessagesPerSecond};
    connections_.push_back(connection);
    return connection.id;
}

Inbox::Connection* Inbox::find(int32_t connection) {
    for (Connection& c : connections_)
        if (c.id == connection) return &c;
    return nullptr;
}

void Inbox::setInput(int32_t phone, int side, bool down) {
    // Phone 3, side 1 is byte 2 * 2 + 1 = 5. A release leaves the latch set, so a tap shorter than
    // a poll still shows in the next read.
    const size_t index = static_cast<size_t>(2 * (phone - 1) + side);
    down_[index] = down ? kDown : 0;
    if (down) latched_[index] = kDown;
}

void Inbox::clearPhone(int32_t phone) {
    if (!validPhone(phone)) return;
    for (int side = 0; side < 2; ++side) {
        const size_t index = static_cast<size_t>(2 * (phone - 1) + side);
        down_[index] = 0;
        latched_[index] = 0;
    }
}

void Inbox::push(const platform::PhoneEvent& event, bool always) {
    // Gone events pass the limit, since without one the game would not learn from the queue that
    // the connection ended.
    if (!always && events_.size() >= kEventQueueMax) return;
    events_.push_back(event);
}

bool Inbox::receive(int32_t id, const uint8_t* bytes, size_t size, uint64_t nowMs) {
    std::lock_guard lock(mutex_);
    Connection* connection = find(id);
    if (connection == nullptr || decoder_ == nullptr) return false;
    if (!connection->messages.take(nowMs)) return false;
    platform::PhoneMessage message;
    if (size > platform::kPhoneMessageMax || !decoder_(bytes, size, &message)) return false;
    if (!connection->saidHello) {
        // The first message says hello with the code, and nothing else will do.
        if (message.kind != platform::PhoneMessageKind::hello) return false;
        // The token goes before the codes are compared, so once the bucket is empty a right code
        // is refused as well, until it refills.
        if (!wrongCodes_.take(nowMs)) return false;
        if (!sameCode(message.joinCode, joinCode_)) return false;
        // The right code gives its wrong-code token back.
        wrongCodes_.tokensMilli = std::min<int64_t>(wrongCodes_.tokensMilli + 1000,
                                                     static_cast<int64_t>(wrongCodes_.burst) * 1000);
        // push would drop the hello silently and leave the phone waiting for an answer; failing
        // here closes the connection instead.
        if (events_.size() >= kEventQueueMax) return false;
        connection->saidHello = true;
        platform::PhoneEvent event;
        event.kind = platform::PhoneEventKind::hello;
        event.connection = id;
        std::memcpy(event.token, message.token, sizeof event.token);
        push(event, false);
        return true;
    }
    switch (message.kind) {
    case platform::PhoneMessageKind::hello: return false;  // once is enough
    case platform::PhoneMessageKind::press:
    case platform::PhoneMessageKind::release:
        // Before the game answers, a press steers nothing.
        if (connection->phone != 0)
            setInput(connection->phone, message.side, message.kind == platform::PhoneMessageKind::press);
        return true;
    case platform::PhoneMessageKind::name: {
        // A name sent before accept is dropped, but the connection stays open.
        if (connection->phone == 0) return true;
        platform::PhoneEvent event;
        event.kind = platform::PhoneEventKind::name;
        event.connection = id;
        event.phone = connection->phone;
        std::memcpy(event.name, message.name, sizeof event.name);
        push(event, false);
        return true;
    }
    }
    return false;
}

void Inbox::closed(int32_t id) {
    std::lock_guard lock(mutex_);
    auto it = std::find_if(connections_.begin(), connections_.end(), [id](const Connection& c) { return c.id == id; });
    if (it == connections_.end()) return;
    // Copied out because erase invalidates the iterator.
    const bool told = it->saidHello;
    const int32_t phone = it->phone;
    clearPhone(phone);
    connections_.erase(it);
    // The game only hears of connections it heard say hello.
    if (!told) return;
    platform::PhoneEvent event;
    event.kind = platform::PhoneEventKind::gone;
    event.connection = id;
    event.phone = phone;
    push(event, true);
}

void Inbox::read(uint8_t state[platform::kPhoneInputCount]) {
    std::lock_guard lock(mutex_);
    for (size_t i = 0; i < down_.size(); ++i) state[i] = down_[i] | latched_[i];
    // Held inputs stay in down_; only the latch is used up, so a short tap is reported once.
    latched_.fill(0);
}

bool Inbox::next(platform::PhoneEvent* event) {
    std::lock_guard lock(mutex_);
    if (events_.empty()) return false;
    *event = events_.front();
    events_.pop_front();
    return true;
}

int32_t Inbox::accept(int32_t id, int32_t phone) {
    std::lock_guard lock(mutex_);
    if (!validPhone(phone)) return 0;
    Connection* connection = find(id);
    if (connection == nullptr) return 0;
    int32_t previous = 0;
    for (Connection& c : connections_) {
        if (c.phone == phone && c.id != id) {
            // The old holder drops to phone 0 before the inputs are cleared, so its later presses
            // are ignored and its closing cannot release the new holder's inputs.
            c.phone = 0;
            previous = c.id;
        }
    }
    clearPhone(phone);
    connection->phone = phone;
    return previous;
}

int32_t Inbox::connectionOf(int32_t phone) {
    std::lock_guard lock(mutex_);
    // Connections still waiting carry phone 0 too, so asking for 0 must not find one of them.
    for (const Connection& c : connections_)
        if (c.phone == phone && phone != 0) return c.id;
    return 0;
}

bool Inbox::joined(int32_t id) {
    std::lock_guard lock(mutex_);
    const Connection* connection = find(id);
    return connection != nullptr && connection->phone != 0;
}

bool Inbox::saidHello(int32_t id) {
    std::lock_guard lock(mutex_);
    const Connection* connection = find(id);
    return connection != nullptr && connection->saidHello;
}

}  // namespace phones
