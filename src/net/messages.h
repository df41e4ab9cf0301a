// The messages between the host and the machines that joined it, and their
// decoders. Every decoder reads with bounds and checks every count and key
// code against what the game can hold; a message it refuses drops its
// sender. Layout of each message: docs/network.md.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "input/key_state.h"
#include "net/wire.h"

namespace net {

constexpr uint16_t kDefaultPort = 8961;
// Channel 0 delivers in order and resends; channel 1 delivers the newest
// datagram only and never resends (each datagram repeats what is not yet
// acknowledged instead).
constexpr uint8_t kReliableChannel = 0;
constexpr uint8_t kInputChannel = 1;
constexpr uint8_t kChannelCount = 2;
// 2: the host's palette, its words over the picture and its sound switch
// reach the machines. 3: and its get-ready and match's winner sounds.
constexpr uint16_t kProtocolVersion = 3;
constexpr uint8_t kMagic[4] = {'B', 'R', 'N', 'T'};
constexpr int32_t kHostMachine = 1;  // machines 2 to kLastMachine join
// What one datagram of the input channel is kept below, so it is never cut
// into fragments (a lost fragment loses the whole datagram).
constexpr size_t kDatagramBudget = 1200;
constexpr uint16_t kMaxBatches = 128;   // key batches in one message
constexpr uint16_t kMaxFrames = 255;    // frame records in one message
constexpr uint16_t kMaxPolls = 1001;    // polls of one frame: 1 + the most wait states
constexpr uint32_t kMaxScreenBytes = 2 * 800 * 600;
constexpr size_t kPaletteBytes = 256 * 3;  // red, green, blue of each entry
constexpr uint8_t kMaxOverlayLength = 40;  // the present's line over the picture

enum class Kind : uint8_t { hello = 1, welcome, refused, keys, frames, roundStart, screen, bye, palette, overlay, sound, cue };  // readKind takes up to the last

enum class Refusal : uint8_t { wrongCode = 1, full, tooManyTries, version };
const char* refusalText(Refusal reason);

struct Hello {
    uint32_t code = 0;   // the six digits the host's screen shows
    uint64_t token = 0;  // chosen by the joining game, so a rejoin keeps its number
};

struct Welcome {
    uint8_t machine = 0;
};

// The key codes one poll of a joined machine changed (down or up), its local
// codes ascending, as 16-bit little-endian pairs inside the message.
struct CodeList {
    const uint8_t* codes = nullptr;
    uint16_t count = 0;
    int32_t code(int32_t i) const { return codes[2 * i] | codes[2 * i + 1] << 8; }
};

// A joined machine to the host, on the input channel, about 60 times a
// second: every key batch the host has not acknowledged, and how far it has
// the host's frames.
struct Keys {
    uint32_t echoStamp = 0;  // the newest stamp of the host it has
    uint16_t echoHold = 0;   // milliseconds it held that stamp before this message
    uint32_t round = 0;      // the round its frames belong to
    uint32_t nextFrame = 0;  // the first frame of it still missing
    uint32_t firstSeq = 0;   // number of the first batch below
    uint16_t batchCount = 0;
    CodeList batches[kMaxBatches];
};

// One frame of a round as the host played it (written by FrameFeed): its play flag, then each poll's
// key changes (the first poll, then the wait states' extra polls), and on
// some frames the hash of the field after it.
struct FrameRecord {
    bool play = false;
    bool hasHash = false;
    bool last = false;  // the round ended with this frame
    uint16_t pollCount = 0;
    const uint8_t* polls = nullptr;  // pollCount code lists: u16 count, then the codes
    size_t pollBytes = 0;
    uint64_t hash = 0;
};
bool readFrameRecord(WireReader& in, FrameRecord& record);
// Walks the polls of a record read by readFrameRecord.
class PollWalk {
public:
    explicit PollWalk(const FrameRecord& record) : reader_(record.polls, record.pollBytes) {}
    CodeList next();

private:
    WireReader reader_;
};

// The host to one joined machine, on the input channel: the frames of the
// round from the first it lacks.
struct Frames {
    uint32_t stamp = 0;    // the host's clock in milliseconds, echoed back for the round trip
    uint32_t nextSeq = 0;  // the first key batch of this machine the host still lacks
    uint32_t round = 0;
    uint32_t firstFrame = 0;
    uint16_t frameCount = 0;
    const uint8_t* frames = nullptr;  // frameCount records, checked by the decoder
    size_t frameBytes = 0;
};

// On the reliable channel as a round is set up: its number, the input delay
// and the start state exactly as a replay file begins.
struct RoundStart {
    uint32_t round = 0;
    uint8_t delay = 0;
    const uint8_t* start = nullptr;
    size_t startBytes = 0;
};

// What the host shows outside a round: its title (each machine animates its
// own), a round (each plays it itself) or a picture, sent whole and run-length
// coded whenever the host draws into it.
enum class ScreenKind : uint8_t { title = 1, round, picture };
struct Screen {
    ScreenKind kind = ScreenKind::title;
    uint16_t width = 0;
    uint16_t height = 0;
    const uint8_t* runs = nullptr;  // (length 1-255, palette index) pairs covering width x height
    size_t runBytes = 0;
};

// The host's colours, which its pictures and its rounds are drawn in: a
// joined machine takes them for its own, whatever its files hold.
struct PaletteColours {
    const uint8_t* rgb = nullptr;  // kPaletteBytes
};

// The line the host shows over the picture (PAUSED, REPLAY, DEMO), drawn by
// each machine's present, never into the picture; empty for none.
struct Overlay {
    char text[kMaxOverlayLength + 1] = {};
    uint8_t length = 0;
};

// The host's sound switch (M on its menu and setup screen): every machine
// hears the game, or not, as it says.
struct SoundSwitch {
    bool on = true;
};

// A sound the host plays that a joined machine cannot tell for itself: its
// own play of a round makes the crashes, the escapes and the round's end,
// but the get-ready and the match's winner come with the host's screens.
enum class Cue : uint8_t { getReady = 1, matchWon };

// Decodes the message's kind; false for an empty message or an unknown kind.
bool readKind(const uint8_t* data, size_t size, Kind& kind);
// Each decoder takes the whole message, kind byte included, and is true only
// when the whole of it is well formed.
bool readHello(const uint8_t* data, size_t size, Hello& hello, uint16_t& version);
bool readWelcome(const uint8_t* data, size_t size, Welcome& welcome);
bool readRefused(const uint8_t* data, size_t size, Refusal& reason);
bool readKeys(const uint8_t* data, size_t size, Keys& keys);
bool readFrames(const uint8_t* data, size_t size, Frames& frames);
bool readRoundStart(const uint8_t* data, size_t size, RoundStart& start);
bool readScreen(const uint8_t* data, size_t size, Screen& screen);
bool readPalette(const uint8_t* data, size_t size, PaletteColours& colours);
// Printable ASCII only: the text is drawn, and nothing else reaches a face.
bool readOverlay(const uint8_t* data, size_t size, Overlay& overlay);
bool readSound(const uint8_t* data, size_t size, SoundSwitch& sound);
bool readCue(const uint8_t* data, size_t size, Cue& cue);

void writeHello(std::vector<uint8_t>& out, const Hello& hello);
void writeWelcome(std::vector<uint8_t>& out, const Welcome& welcome);
void writeRefused(std::vector<uint8_t>& out, Refusal reason);
void writeBye(std::vector<uint8_t>& out);
void writePalette(std::vector<uint8_t>& out, const uint8_t rgb[kPaletteBytes]);
// text is cut after kMaxOverlayLength characters; nullptr is no line.
void writeOverlay(std::vector<uint8_t>& out, const char* text);
void writeSound(std::vector<uint8_t>& out, const SoundSwitch& sound);
void writeCue(std::vector<uint8_t>& out, Cue cue);
// The fixed part of a Keys or Frames message; the caller appends the batches
// (u16 count, then the codes) or the frame records.
void writeKeysHead(std::vector<uint8_t>& out, const Keys& keys);
void writeFramesHead(std::vector<uint8_t>& out, const Frames& frames);
void writeCodeList(std::vector<uint8_t>& out, const uint16_t* codes, size_t count);
void writeRoundStart(std::vector<uint8_t>& out, uint32_t round, uint8_t delay, const uint8_t* start, size_t size);
// The run-length coding of a picture, and its decoding into exactly
// width x height bytes (false when the runs do not cover it exactly).
void writeScreen(std::vector<uint8_t>& out, ScreenKind kind, const uint8_t* pixels, int32_t pitch, int32_t width,
                 int32_t height);
bool decodeRuns(const Screen& screen, uint8_t* pixels, int32_t pitch);

}  // namespace net
