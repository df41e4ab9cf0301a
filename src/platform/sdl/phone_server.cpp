// The phone server: HTTP for the page and its script, a WebSocket for the
// phones, on a service thread of its own. It answers nothing but those three
// (404 to the rest, and no file is ever read); the WebSocket takes only the
// Origin of a page it served. What a connection says is judged by the
// inbox; this file only moves bytes and keeps the sockets in bounds.
#include <libwebsockets.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/phone_inbox.h"
#include "platform/phones.h"
#include "platform/sdl/phone_page.h"

namespace {

constexpr int kPortsTried = 20;
// Connections that have not joined yet (page loads and phones asking).
constexpr int kOpeningMax = 32;
// Everything a socket may take: ten phones, the opening ones, and the
// listening socket with room to spare.
constexpr unsigned kSocketMax = 96;
// A connection that says nothing useful for this long is closed.
constexpr int kHelloSeconds = 5;
constexpr unsigned kHeaderSeconds = 5;
constexpr char kProtocolName[] = "brask-phone";
constexpr int kDrainMs = 200;

enum SessionKind : uint8_t { kHttp = 1, kSocket = 2 };

// lws allocates it zeroed, per connection.
struct Session {
    uint8_t kind;
    uint8_t counted;  // counts among the opening connections
    int32_t id;       // the inbox's number (sockets)
    const phones::PageFile* file;
    size_t sent;
};

struct Outgoing {
    std::deque<std::string> texts;
    bool closeAfter = false;
};

struct Server {
    std::mutex mutex;  // guards outgoing, wanted and the start/stop fields
    std::map<int32_t, Outgoing> outgoing;
    std::vector<int32_t> wanted;  // connections with something to write
    std::thread thread;
    std::atomic<bool> stopping{false};
    lws_context* context = nullptr;
    int32_t port = 0;
    std::vector<std::string> hosts;  // "address:port" a request may name
    // The service thread's own.
    std::map<int32_t, lws*> sockets;
    int opening = 0;
    phones::Inbox inbox;
};

Server& server() {
    static Server s;
    return s;
}

uint64_t nowMs() {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool headerIs(lws* wsi, lws_token_indexes token, const char* prefix, bool hostOnly) {
    char value[128];
    const int length = lws_hdr_copy(wsi, value, sizeof value, token);
    if (length <= 0) return false;
    for (const std::string& host : server().hosts) {
        const std::string wanted = hostOnly ? host : std::string(prefix) + host;
        if (wanted == value) return true;
    }
    return false;
}

void countOpening(Session* session) {
    Server& s = server();
    if (session->counted == 0) return;
    session->counted = 0;
    --s.opening;
}

bool startOpening(Session* session) {
    Server& s = server();
    if (s.opening >= kOpeningMax) return false;
    ++s.opening;
    session->counted = 1;
    return true;
}

int answerHttp(lws* wsi, Session* session, const char* uri) {
    // A request that does not name our own address comes through another
    // name (a rebound one) and is not ours to answer.
    const phones::PageFile* file = headerIs(wsi, WSI_TOKEN_HOST, "", true) ? phones::pageFile(uri) : nullptr;
    if (lws_hdr_total_length(wsi, WSI_TOKEN_GET_URI) <= 0) file = nullptr;
    if (file == nullptr) {
        lws_return_http_status(wsi, HTTP_STATUS_NOT_FOUND, nullptr);
        return -1;
    }
    uint8_t buffer[LWS_PRE + 1024];
    uint8_t* start = buffer + LWS_PRE;
    uint8_t* p = start;
    uint8_t* end = buffer + sizeof buffer - 1;
    if (lws_add_http_common_headers(wsi, HTTP_STATUS_OK, file->type, file->size, &p, end) != 0) return -1;
    static const char kNoStore[] = "no-store";
    static const char kNoSniff[] = "nosniff";
    static const char kPolicy[] = "default-src 'self'; connect-src 'self' ws:; img-src 'none'";
    if (lws_add_http_header_by_name(wsi, reinterpret_cast<const unsigned char*>("cache-control:"),
                                    reinterpret_cast<const unsigned char*>(kNoStore), sizeof kNoStore - 1, &p, end) != 0 ||
        lws_add_http_header_by_name(wsi, reinterpret_cast<const unsigned char*>("x-content-type-options:"),
                                    reinterpret_cast<const unsigned char*>(kNoSniff), sizeof kNoSniff - 1, &p, end) != 0 ||
        lws_add_http_header_by_name(wsi, reinterpret_cast<const unsigned char*>("content-security-policy:"),
                                    reinterpret_cast<const unsigned char*>(kPolicy), sizeof kPolicy - 1, &p, end) != 0)
        return -1;
    if (lws_finalize_write_http_header(wsi, start, &p, end) != 0) return -1;
    session->file = file;
    session->sent = 0;
    lws_callback_on_writable(wsi);
    return 0;
}

int writeHttp(lws* wsi, Session* session) {
    if (session->file == nullptr) return -1;
    constexpr size_t kChunk = 4096;
    uint8_t buffer[LWS_PRE + kChunk];
    const size_t left = session->file->size - session->sent;
    const size_t count = left < kChunk ? left : kChunk;
    std::memcpy(buffer + LWS_PRE, session->file->bytes + session->sent, count);
    const bool last = count == left;
    if (lws_write(wsi, buffer + LWS_PRE, count, last ? LWS_WRITE_HTTP_FINAL : LWS_WRITE_HTTP) != static_cast<int>(count))
        return -1;
    session->sent += count;
    if (!last) {
        lws_callback_on_writable(wsi);
        return 0;
    }
    return lws_http_transaction_completed(wsi) != 0 ? -1 : 0;
}

int closeWith(lws* wsi, int status, const char* reason) {
    lws_close_reason(wsi, static_cast<lws_close_status>(status),
                     reinterpret_cast<unsigned char*>(const_cast<char*>(reason)), std::strlen(reason));
    return -1;
}

// One text per call; asks for the next call while more wait.
int writeSocket(lws* wsi, Session* session) {
    Server& s = server();
    std::string text;
    bool more = false;
    bool close = false;
    {
        std::lock_guard lock(s.mutex);
        auto it = s.outgoing.find(session->id);
        if (it == s.outgoing.end()) return 0;
        if (!it->second.texts.empty()) {
            text = std::move(it->second.texts.front());
            it->second.texts.pop_front();
        }
        more = !it->second.texts.empty();
        close = !more && it->second.closeAfter;
    }
    if (!text.empty()) {
        uint8_t buffer[LWS_PRE + platform::kPhoneTextMax];
        const size_t count = text.size() < platform::kPhoneTextMax ? text.size() : platform::kPhoneTextMax;
        std::memcpy(buffer + LWS_PRE, text.data(), count);
        if (lws_write(wsi, buffer + LWS_PRE, count, LWS_WRITE_TEXT) != static_cast<int>(count)) return -1;
    }
    if (s.inbox.joined(session->id) && session->counted != 0) {
        // Joined: no longer opening, and may stay silent while nobody steers.
        countOpening(session);
        lws_set_timeout(wsi, NO_PENDING_TIMEOUT, 0);
    }
    if (close) return closeWith(wsi, LWS_CLOSE_STATUS_NORMAL, "bye");
    if (more) lws_callback_on_writable(wsi);
    return 0;
}

int receiveSocket(lws* wsi, Session* session, const void* in, size_t length) {
    // Each message is one small text frame; anything else is not a phone.
    if (lws_frame_is_binary(wsi) != 0 || lws_is_first_fragment(wsi) == 0 || lws_is_final_fragment(wsi) == 0 ||
        lws_remaining_packet_payload(wsi) != 0 || length > platform::kPhoneMessageMax)
        return closeWith(wsi, LWS_CLOSE_STATUS_POLICY_VIOLATION, "bad message");
    const bool hadJoined = server().inbox.saidHello(session->id);
    if (!server().inbox.receive(session->id, static_cast<const uint8_t*>(in), length, nowMs())) {
        // 4001: the page tells its player the code is not the one on screen.
        if (!hadJoined) return closeWith(wsi, 4001, "code");
        return closeWith(wsi, LWS_CLOSE_STATUS_POLICY_VIOLATION, "bad message");
    }
    // It knows the code: it may wait for its seat (a round being played)
    // as long as it takes.
    if (!hadJoined) lws_set_timeout(wsi, NO_PENDING_TIMEOUT, 0);
    return 0;
}

void wakeWriters() {
    Server& s = server();
    std::vector<int32_t> wanted;
    {
        std::lock_guard lock(s.mutex);
        wanted.swap(s.wanted);
    }
    for (int32_t id : wanted) {
        auto it = s.sockets.find(id);
        if (it != s.sockets.end()) lws_callback_on_writable(it->second);
    }
}

int callback(lws* wsi, lws_callback_reasons reason, void* user, void* in, size_t length) {
    Server& s = server();
    Session* session = static_cast<Session*>(user);
    switch (reason) {
    case LWS_CALLBACK_EVENT_WAIT_CANCELLED: wakeWriters(); return 0;
    case LWS_CALLBACK_HTTP_BIND_PROTOCOL:
        if (session == nullptr) return 0;
        session->kind = kHttp;
        return startOpening(session) ? 0 : -1;
    case LWS_CALLBACK_HTTP_DROP_PROTOCOL:
    case LWS_CALLBACK_CLOSED_HTTP:
        if (session != nullptr && session->kind == kHttp) countOpening(session);
        return 0;
    case LWS_CALLBACK_HTTP: return answerHttp(wsi, session, static_cast<const char*>(in));
    case LWS_CALLBACK_HTTP_WRITEABLE: return writeHttp(wsi, session);
    case LWS_CALLBACK_FILTER_PROTOCOL_CONNECTION: {
        char uri[16];
        const bool socketPath = lws_hdr_copy(wsi, uri, sizeof uri, WSI_TOKEN_GET_URI) > 0 && std::strcmp(uri, "/ws") == 0;
        const bool ours = headerIs(wsi, WSI_TOKEN_HOST, "", true) && headerIs(wsi, WSI_TOKEN_ORIGIN, "http://", false);
        return socketPath && ours ? 0 : 1;
    }
    case LWS_CALLBACK_ESTABLISHED:
        session->kind = kSocket;
        if (!startOpening(session)) return -1;
        session->id = s.inbox.open();
        s.sockets[session->id] = wsi;
        {
            std::lock_guard lock(s.mutex);
            s.outgoing[session->id];
        }
        lws_set_timeout(wsi, PENDING_TIMEOUT_USER_OK, kHelloSeconds);
        return 0;
    case LWS_CALLBACK_RECEIVE: return receiveSocket(wsi, session, in, length);
    case LWS_CALLBACK_SERVER_WRITEABLE: return writeSocket(wsi, session);
    case LWS_CALLBACK_CLOSED:
        if (session == nullptr || session->kind != kSocket) return 0;
        countOpening(session);
        s.inbox.closed(session->id);
        s.sockets.erase(session->id);
        {
            std::lock_guard lock(s.mutex);
            s.outgoing.erase(session->id);
        }
        return 0;
    default: break;
    }
    return lws_callback_http_dummy(wsi, reason, user, in, length);
}

const lws_protocols kProtocols[] = {
    {"http", callback, sizeof(Session), 0, 0, nullptr, 0},
    {kProtocolName, callback, sizeof(Session), 128, 0, nullptr, 0},
    {nullptr, nullptr, 0, 0, 0, nullptr, 0},
};

// A phone that vanished (Wi-Fi gone, screen locked) is pinged and, silent,
// let go, so its seat can wait for it.
const lws_retry_bo_t kIdlePolicy = {nullptr, 0, 0, 10, 25, 0};

void queue(int32_t connection, const char* text, bool closeAfter) {
    Server& s = server();
    {
        std::lock_guard lock(s.mutex);
        auto it = s.outgoing.find(connection);
        if (it == s.outgoing.end()) return;
        // A page that reads nothing gets no more than a few texts queued.
        if (it->second.texts.size() < 16 && text != nullptr && text[0] != '\0') it->second.texts.emplace_back(text);
        if (closeAfter) it->second.closeAfter = true;
        s.wanted.push_back(connection);
    }
    if (s.context != nullptr) lws_cancel_service(s.context);
}

lws_context* createContext(int32_t port) {
    lws_context_creation_info info;
    std::memset(&info, 0, sizeof info);
    info.port = port;
    info.protocols = kProtocols;
    info.options = LWS_SERVER_OPTION_DISABLE_IPV6;
    info.timeout_secs = kHeaderSeconds;
    info.fd_limit_per_thread = kSocketMax;
    info.retry_and_idle_policy = &kIdlePolicy;
    info.vhost_name = "brask";
    info.server_string = "brask";
    return lws_create_context(&info);
}

void serviceLoop() {
    Server& s = server();
    while (!s.stopping.load()) lws_service(s.context, 0);
}

}  // namespace

namespace platform {

bool phoneServerStart(const PhoneServerOptions& options) {
    phoneServerStop();
    Server& s = server();
    lws_set_log_level(LLL_ERR, nullptr);
    const std::vector<std::string> addresses = phoneAddresses();
    for (int32_t port = options.port; port < options.port + kPortsTried && port <= 65535; ++port) {
        if (port <= 0) continue;
        s.context = createContext(port);
        if (s.context == nullptr) continue;
        s.port = port;
        break;
    }
    if (s.context == nullptr) return false;
    s.hosts.clear();
    const std::string suffix = ":" + std::to_string(s.port);
    for (const std::string& address : addresses) s.hosts.push_back(address + suffix);
    // A browser on this machine may come through loopback.
    s.hosts.push_back("127.0.0.1" + suffix);
    s.hosts.push_back("localhost" + suffix);
    s.inbox.start(options.joinCode, options.decoder);
    s.opening = 0;
    s.stopping = false;
    s.thread = std::thread(serviceLoop);
    return true;
}

// Under the mutex: every text queued has gone out, every close asked for is done.
bool drained(const Server& s) {
    for (const auto& [id, out] : s.outgoing)
        if (!out.texts.empty() || out.closeAfter) return false;
    return true;
}

void phoneServerStop() {
    Server& s = server();
    if (s.context == nullptr) return;
    // The pages are told why their phone goes (they would try again
    // otherwise), for a moment at most: a page that reads nothing holds
    // nobody up.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDrainMs);
    for (;;) {
        {
            std::lock_guard lock(s.mutex);
            if (drained(s)) break;
        }
        if (std::chrono::steady_clock::now() >= deadline) break;
        lws_cancel_service(s.context);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    s.stopping = true;
    lws_cancel_service(s.context);
    if (s.thread.joinable()) s.thread.join();
    lws_context_destroy(s.context);
    s.context = nullptr;
    s.port = 0;
    s.sockets.clear();
    {
        std::lock_guard lock(s.mutex);
        s.outgoing.clear();
        s.wanted.clear();
    }
    s.inbox.stop();
}

bool phoneServerRunning() { return server().context != nullptr; }

int32_t phoneServerPort() { return server().port; }

void phoneRead(uint8_t state[kPhoneInputCount]) { server().inbox.read(state); }

bool phoneNextEvent(PhoneEvent* event) { return server().inbox.next(event); }

void phoneAccept(int32_t connection, int32_t phone, const char* text) {
    Server& s = server();
    const int32_t previous = s.inbox.accept(connection, phone);
    if (previous != 0) queue(previous, "x replaced", true);
    queue(connection, text, false);
}

void phoneRefuse(int32_t connection, const char* text) { queue(connection, text, true); }

void phoneSend(int32_t phone, const char* text) {
    const int32_t connection = server().inbox.connectionOf(phone);
    if (connection != 0) queue(connection, text, false);
}

}  // namespace platform
