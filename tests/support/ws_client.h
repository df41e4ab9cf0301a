// A small WebSocket client over a blocking loopback socket, for the tests
// of the phone server: it speaks as a phone's browser does (a handshake with
// an Origin, masked text frames) and, on purpose, as no browser would.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace ws {

// A TCP connection to 127.0.0.1:port, -1 when none can be made.
inline int connectLoopback(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    // As browsers do for their WebSockets: each small frame goes out at once.
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

inline bool sendAll(int fd, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

// Up to size bytes within timeoutMs; "" on a timeout (ended false) or when
// the peer closed or reset the connection (ended true).
inline std::string receiveSome(int fd, size_t size, int timeoutMs, bool* ended = nullptr) {
    if (ended != nullptr) *ended = false;
    pollfd wait{fd, POLLIN, 0};
    if (poll(&wait, 1, timeoutMs) <= 0) return "";
    std::string bytes(size, '\0');
    const ssize_t n = recv(fd, bytes.data(), size, 0);
    if (n <= 0) {
        if (ended != nullptr) *ended = true;
        return "";
    }
    bytes.resize(static_cast<size_t>(n));
    return bytes;
}

// Whether the peer closed the connection (or reset it) within timeoutMs,
// whatever it sent before.
inline bool closedWithin(int fd, int timeoutMs) {
    for (int waited = 0; waited < timeoutMs; waited += 50) {
        pollfd wait{fd, POLLIN, 0};
        if (poll(&wait, 1, 50) > 0) {
            char bytes[512];
            const ssize_t n = recv(fd, bytes, sizeof bytes, 0);
            if (n <= 0) return true;
        }
    }
    return false;
}

// One HTTP GET; the status code, 0 when no answer came.
inline int httpGet(int port, const std::string& path, const std::string& host, std::string* body = nullptr) {
    const int fd = connectLoopback(port);
    if (fd < 0) return 0;
    sendAll(fd, "GET " + path + " HTTP/1.1\r\nHost: " + host + "\r\nConnection: close\r\n\r\n");
    std::string answer;
    for (std::string part; !(part = receiveSome(fd, 65536, 2000)).empty();) answer += part;
    close(fd);
    if (answer.compare(0, 9, "HTTP/1.1 ") != 0) return 0;
    if (body != nullptr) {
        const size_t end = answer.find("\r\n\r\n");
        *body = end == std::string::npos ? "" : answer.substr(end + 4);
    }
    return std::atoi(answer.c_str() + 9);
}

// A frame as a browser sends it: final, masked, opcode 1 (text) unless given.
inline std::string frame(const std::string& payload, uint8_t opcode = 1, bool final = true) {
    std::string bytes;
    bytes += static_cast<char>((final ? 0x80 : 0) | opcode);
    const size_t size = payload.size();
    if (size < 126) {
        bytes += static_cast<char>(0x80 | size);
    } else {
        bytes += static_cast<char>(0x80 | 126);
        bytes += static_cast<char>(size >> 8);
        bytes += static_cast<char>(size & 0xff);
    }
    const uint8_t mask[4] = {0x12, 0x34, 0x56, 0x78};
    for (uint8_t m : mask) bytes += static_cast<char>(m);
    for (size_t i = 0; i < size; ++i) bytes += static_cast<char>(payload[i] ^ mask[i % 4]);
    return bytes;
}

class Client {
public:
    Client() = default;
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;
    ~Client() { hangUp(); }

    // The upgrade, as a page served from origin asks for it; true when the
    // server agreed (101).
    bool open(int port, const std::string& origin, const std::string& host) {
        fd_ = connectLoopback(port);
        if (fd_ < 0) return false;
        std::string request = "GET /ws HTTP/1.1\r\nHost: " + host +
                              "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                              "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n"
                              "Sec-WebSocket-Protocol: brask-phone\r\n";
        if (!origin.empty()) request += "Origin: " + origin + "\r\n";
        request += "\r\n";
        if (!sendAll(fd_, request)) return false;
        std::string answer;
        while (answer.find("\r\n\r\n") == std::string::npos) {
            const std::string part = receiveSome(fd_, 1, 2000);
            if (part.empty()) return false;
            answer += part;
        }
        return answer.compare(0, 12, "HTTP/1.1 101") == 0;
    }
    bool say(const std::string& text) { return fd_ >= 0 && sendAll(fd_, frame(text)); }
    bool sendRaw(const std::string& bytes) { return fd_ >= 0 && sendAll(fd_, bytes); }

    // The next text the server sent, "" after timeoutMs or when it closed
    // (closeCode then holds the close frame's status, 0 without one).
    std::string next(int timeoutMs) {
        for (;;) {
            if (!fill(2, timeoutMs)) return "";
            const uint8_t opcode = static_cast<uint8_t>(buffer_[0]) & 0x0f;
            size_t size = static_cast<uint8_t>(buffer_[1]) & 0x7f;
            size_t head = 2;
            if (size == 126) {
                if (!fill(4, timeoutMs)) return "";
                size = (static_cast<size_t>(static_cast<uint8_t>(buffer_[2])) << 8) | static_cast<uint8_t>(buffer_[3]);
                head = 4;
            }
            if (!fill(head + size, timeoutMs)) return "";
            const std::string payload = buffer_.substr(head, size);
            buffer_.erase(0, head + size);
            if (opcode == 8) {
                closeCode = payload.size() >= 2 ? (static_cast<uint8_t>(payload[0]) << 8) | static_cast<uint8_t>(payload[1]) : 0;
                closed = true;
                return "";
            }
            // The server pings an idle phone; a browser answers by itself.
            if (opcode == 9) sendAll(fd_, frame(payload, 10));
            if (opcode == 1) return payload;
        }
    }
    void hangUp() {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }
    int fd() const { return fd_; }

    int closeCode = 0;
    bool closed = false;

private:
    bool fill(size_t size, int timeoutMs) {
        while (buffer_.size() < size) {
            bool ended = false;
            const std::string part = receiveSome(fd_, 4096, timeoutMs, &ended);
            if (part.empty()) {
                if (ended) closed = true;
                return false;
            }
            buffer_ += part;
        }
        return true;
    }
    int fd_ = -1;
    std::string buffer_;
};

}  // namespace ws
