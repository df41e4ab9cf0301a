// The boundary of the phone server: phones on the local network open a page
// the game serves and steer a seat with two touch areas.
//
// The server runs on a service thread of its own and never touches the
// game's state. What the phones send reaches the frame thread two ways: their
// presses as a latched snapshot, read in the same poll as the keyboard and
// the pads, and everything else (a phone saying hello, naming itself, going
// away) as events the frame thread takes one at a time. What to answer, which
// seat a phone steers and what its page shows is the game's business; the
// server only carries it. platform/sdl serves real sockets, the headless
// platform a scripted twin (see headless/phones_script.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Phones are numbered 1 to kPhoneCount; phone n's two inputs are bytes
// 2 x (n - 1) (left) and 2 x (n - 1) + 1 (right) of the snapshot.
constexpr int32_t kPhoneCount = 10;
constexpr int32_t kPhoneInputCount = 2 * kPhoneCount;
constexpr int32_t kJoinCodeLength = 6;
constexpr int32_t kPhoneTokenLength = 16;
constexpr int32_t kPhoneNameLength = 11;
// The longest message a phone may send; a longer one closes its connection.
constexpr size_t kPhoneMessageMax = 64;

// One message from a phone, as the game's decoder reads it.
enum class PhoneMessageKind : uint8_t {
    hello,    // joinCode and token (token empty for a phone that never joined)
    press,    // side 0 left, 1 right
    release,
    name,     // name: the game's own letters only, at most kPhoneNameLength
};

struct PhoneMessage {
    PhoneMessageKind kind = PhoneMessageKind::hello;
    uint8_t side = 0;
    char joinCode[kJoinCodeLength + 1] = {};
    char token[kPhoneTokenLength + 1] = {};
    char name[kPhoneNameLength + 1] = {};
};

// Reads bytes, exactly size of them, into message; false for anything that is
// not a well-formed message, and the server then closes that connection.
// Runs on the service thread: it must be a pure function of its input.
using PhoneDecoder = bool (*)(const uint8_t* bytes, size_t size, PhoneMessage* message);

struct PhoneServerOptions {
    int32_t port = 8960;  // the first tried; the next ones when it is taken
    char joinCode[kJoinCodeLength + 1] = {};
    PhoneDecoder decoder = nullptr;
};

// What the frame thread learns from the server.
enum class PhoneEventKind : uint8_t {
    hello,  // a connection with the right code asks to join; token as sent
    name,   // a joined phone typed a name
    gone,   // a connection closed (joined or asking)
};

struct PhoneEvent {
    PhoneEventKind kind = PhoneEventKind::hello;
    int32_t connection = 0;  // the server's number for the connection, never reused
    int32_t phone = 0;       // name and gone: the phone it was accepted as, 0 if none
    char token[kPhoneTokenLength + 1] = {};
    char name[kPhoneNameLength + 1] = {};
};

// Frame thread. Starts listening on every IPv4 address, on options.port or
// the next free port of the 20 after it; false (and nothing listens) when
// none can be had or the service thread cannot start. Turning on a server that
// runs restarts it with the new options, dropping every connection.
bool phoneServerStart(const PhoneServerOptions& options);
// Frame thread. Stops listening, closes every connection, ends the thread.
void phoneServerStop();
bool phoneServerRunning();
// Frame thread. The port listened on; 0 while stopped.
int32_t phoneServerPort();
// Frame thread. The machine's up, non-loopback IPv4 addresses as text, the
// first the one to show; empty when there is none.
std::vector<std::string> phoneAddresses();

// Frame thread. Copies a consistent snapshot of every phone input,
// kPhoneInputCount bytes, bit 7 set while down; a press that began and ended
// since the previous read reads as down once. All up while stopped and for a
// phone whose connection is gone.
void phoneRead(uint8_t state[kPhoneInputCount]);
// Frame thread. The next event, oldest first; false when there is none.
bool phoneNextEvent(PhoneEvent* event);
// Frame thread. Answers a hello: the connection is phone n from now on (its
// presses are phone n's inputs) and is sent text first. A phone number held
// by another connection is moved to this one, which closes the other.
void phoneAccept(int32_t connection, int32_t phone, const char* text);
// Frame thread. Sends text to the connection and closes it.
void phoneRefuse(int32_t connection, const char* text);
// Frame thread. Sends text to phone n's connection, if it has one. Text
// longer than kPhoneTextMax is cut.
constexpr size_t kPhoneTextMax = 96;
void phoneSend(int32_t phone, const char* text);

// Any thread. size bytes from the system's secure random source.
void secureRandom(uint8_t* bytes, size_t size);

// Any thread. The QR code of text (error correction level M): its width in
// modules, and modules width x width bytes, row by row, 1 for a dark module.
// 0 (and modules empty) when the text does not fit.
int32_t qrEncode(const char* text, std::vector<uint8_t>& modules);

}  // namespace platform
