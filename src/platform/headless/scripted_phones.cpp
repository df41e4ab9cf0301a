// The phone server of the headless platform: no sockets, but the same inbox
// as the real one, so a test's phones say their texts through the decoder,
// the code check and the rate limits exactly as a browser's would.
#include <map>
#include <mutex>
#include <string>

#include "platform/headless/headless.h"
#include "platform/headless/module_reset.h"
#include "platform/phone_inbox.h"
#include "platform/phones.h"

namespace {

// A line stays in the map after it closes, so a test can still read its texts; resetPhones is what
// removes it.
struct PhoneLine {
    std::vector<std::string> texts;  // what the game sent it, in order
    bool open = true;
};

struct TwinState {
    std::mutex mutex;  // guards everything but the inbox, which guards itself
    // Set while the server is started; phoneConnect hands out no lines without it.
    bool running = false;
    bool failStart = false;
    int32_t starts = 0;  // since the reset
    int32_t port = 0;
    platform::PhoneServerOptions options;
    std::vector<std::string> addresses{"192.168.1.5"};
    std::map<int32_t, PhoneLine> lines;
    phones::Inbox inbox;
};

TwinState& twin() {
    static TwinState state;
    return state;
}

// Under the mutex.
void closeLine(TwinState& state, int32_t connection, const char* text) {
    // An unknown or already closed line is left as it is, so the inbox hears of a closing once.
    // The last text must be added before open is cleared, since a closed line takes no more.
    auto it = state.lines.find(connection);
    if (it == state.lines.end() || !it->second.open) return;
    if (text != nullptr && text[0] != '\0') it->second.texts.emplace_back(text);
    it->second.open = false;
    state.inbox.closed(connection);
}

}  // namespace

namespace platform {

bool phoneServerStart(const PhoneServerOptions& options) {
    // Must come before the lock, because stopping takes the same mutex, which is not recursive. It
    // also means that a start made to fail still ends the server that was running.
    phoneServerStop();
    TwinState& state = twin();
    std::lock_guard lock(state.mutex);
    if (state.failStart) return false;
    state.running = true;
    // Counts starts that succeeded; a scripted failure has already returned.
    ++state.starts;
    state.options = options;
    state.port = options.port;
    state.inbox.start(options.joinCode, options.decoder);
    return true;
}

void phoneServerStop() {
    TwinState& state = twin();
    std::lock_guard lock(state.mutex);
    if (!state.running) return;
    // Closing marks a line but does not erase it, so the map can be walked meanwhile. The phones
    // get no parting text, and the inbox is told of the closings before it is stopped.
    for (auto& [connection, line] : state.lines) closeLine(state, connection, nullptr);
    state.inbox.stop();
    state.running = false;
    state.port = 0;
}

bool phoneServerRunning() {
    std::lock_guard lock(twin().mutex);
    return twin().running;
}

int32_t phoneServerPort() {
    std::lock_guard lock(twin().mutex);
    return twin().port;
}

std::vector<std::string> phoneAddresses() {
    std::lock_guard lock(twin().mutex);
    return twin().addresses;
}

// Reading and taking events go straight to the inbox without the mutex, as the inbox guards
// itself.
void phoneRead(uint8_t state[kPhoneInputCount]) { twin().inbox.read(state); }

bool phoneNextEvent(PhoneEvent* event) { return twin().inbox.next(event); }

void phoneAccept(int32_t connection, int32_t phone, const char* text) {
    TwinState& state = twin();
    std::lock_guard lock(state.mutex);
    // The inbox returns the connection that had this phone before, or 0 for none. That older line
    // is closed with its parting text before the new one gets its answer.
    const int32_t previous = state.inbox.accept(connection, phone);
    if (previous != 0) closeLine(state, previous, "x replaced");
    auto it = state.lines.find(connection);
    if (it != state.lines.end() && it->second.open) it->second.texts.emplace_back(text);
}

void phoneRefuse(int32_t connection, const char* text) {
    TwinState& state = twin();
    std::lock_guard lock(state.mutex);
    closeLine(state, connection, text);
}

void phoneSend(int32_t phone, const char* text) {
    TwinState& state = twin();
    std::lock_guard lock(state.mutex);
    // When the number found has no open line, the text is dropped silently.
    const int32_t connection = state.inbox.connectionOf(phone);
    auto it = state.lines.find(connection);
    if (it != state.lines.end() && it->second.open) it->second.texts.emplace_back(text);
}

}  // namespace platform

namespace headless {

// Returns 0 when the server is not running, so 0 stands for no connection here as it does in
// phoneAccept.
int32_t phoneConnect() {
    TwinState& state = twin();
    std::lock_guard lock(state.mutex);
    if (!state.running) return 0;
    const int32_t connection = state.inbox.open();
    state.lines[connection] = PhoneLine{};
    return connection;
}

// False means the line is closed, either already or because the inbox turned this text down, which
// hangs up without a parting text.
bool phoneSay(int32_t connection, const std::string& text) {
    TwinState& state = twin();
    std::lock_guard lock(state.mutex);
    auto it = state.lines.find(connection);
    if (it == state.lines.end() || !it->second.open) return false;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    // Stamped with the virtual clock, so any limit over time follows the blanks and waits of the
    // test and not real time.
    if (state.inbox.receive(connection, bytes, text.size(), virtualMilliseconds())) return true;
    closeLine(state, connection, nullptr);
    return false;
}

void phoneHangUp(int32_t connection) {
    TwinState& state = twin();
    std::lock_guard lock(state.mutex);
    closeLine(state, connection, nullptr);
}

// Returns a copy, which later sends do not change; an unknown connection gives an empty list.
std::vector<std::string> phoneTexts(int32_t connection) {
    TwinState& state = twin();
    std::lock_guard lock(state.mutex);
    auto it = state.lines.find(connection);
    return it != state.lines.end() ? it->second.texts : std::vector<std::string>{};
}

bool phoneOpen(int32_t connection) {
    TwinState& state = twin();
    std::lock_guard lock(state.mutex);
    auto it = state.lines.find(connection);
    return it != state.lines.end() && it->second.open;
}

std::string phoneJoinCode() {
    std::lock_guard lock(twin().mutex);
    return twin().running ? twin().options.joinCode : "";
}

void setPhoneAddresses(std::vector<std::string> addresses) {
    std::lock_guard lock(twin().mutex);
    twin().addresses = std::move(addresses);
}

int32_t phoneServerStarts() {
    std::lock_guard lock(twin().mutex);
    return twin().starts;
}

void failPhoneServer(bool fail) {
    std::lock_guard lock(twin().mutex);
    twin().failStart = fail;
}

namespace detail {

void resetPhones() {
    // Stopped before the lock, since it takes the mutex itself, and before the lines are cleared,
    // since closing them is what tells the inbox they are gone.
    platform::phoneServerStop();
    TwinState& state = twin();
    std::lock_guard lock(state.mutex);
    state.lines.clear();
    state.failStart = false;
    state.starts = 0;
    state.addresses = {"192.168.1.5"};
    state.options = platform::PhoneServerOptions{};
}

}  // namespace detail
}  // namespace headless
