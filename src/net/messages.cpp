/*
 * Turns messages into bytes and back. The message writers append to out from the kind byte on, and
 * the two head writers leave the batches or frame records to their caller. The readers go through
 * a WireReader that remembers a failure, so several fields are read in a row and checked once
 * before a count is used. Code lists, frame records, runs and start bytes are not copied: the
 * decoded structs point into the received buffer, which must outlive them. A false result can
 * leave the output partly filled.
 */
#include "net/messages.h"

#include <cstring>

namespace net {

namespace {

// A list of codes below limit, ascending, as a u16 count and u16 codes.
bool readCodeList(WireReader& in, int32_t limit, CodeList& list) {
    const uint16_t count = in.u16();
    if (in.failed || count > limit) return false;
    const uint8_t* codes = in.bytes(2 * static_cast<size_t>(count));
    if (codes == nullptr) return false;
    list.codes = codes;
    list.count = count;
    // Strictly ascending codes also rule out duplicates, which matters because MachineKeys flips a
    // key once per code: a repeated code would cancel itself. Starting at -1 lets code 0 pass as
    // the first.
    int32_t previous = -1;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t code = list.code(i);
        if (code >= limit || code <= previous) return false;
        previous = code;
    }
    return true;
}

// Consumes the kind byte, so a reader that goes on after this stands at the message's first field.
bool start(WireReader& in, Kind kind) { return in.u8() == static_cast<uint8_t>(kind) && !in.failed; }

}  // namespace

const char* refusalText(Refusal reason) {
    switch (reason) {
    case Refusal::wrongCode:
        return "the host refused the code";
    case Refusal::full:
        return "the host has no room for another machine";
    case Refusal::tooManyTries:
        return "the host refuses this machine for a while after wrong codes";
    case Refusal::version:
        return "the host runs another version of the game";
    }
    return "the host refused";
}

bool readKind(const uint8_t* data, size_t size, Kind& kind) {
    // The range test relies on the values of Kind running without gaps from hello to cue. A kind
    // added after cue is refused here until the upper bound moves with it.
    if (size == 0 || data[0] < static_cast<uint8_t>(Kind::hello) || data[0] > static_cast<uint8_t>(Kind::cue))
        return false;
    kind = static_cast<Kind>(data[0]);
    return true;
}

void writeCodeList(std::vector<uint8_t>& out, const uint16_t* codes, size_t count) {
    WireWriter w(out);
    // The count is cut to 16 bits, so count must stay below 65536 or it no longer matches the
    // codes that follow.
    w.u16(static_cast<uint16_t>(count));
    for (size_t i = 0; i < count; ++i) w.u16(codes[i]);
}

void writeHello(std::vector<uint8_t>& out, const Hello& hello) {
    WireWriter w(out);
    w.u8(static_cast<uint8_t>(Kind::hello));
    w.bytes(kMagic, sizeof kMagic);
    w.u16(kProtocolVersion);
    w.u32(hello.code);
    w.u64(hello.token);
}

// The version is handed back without being compared, so a hello of another version still decodes
// as long as its layout is the same. Judging it is left to the caller.
bool readHello(const uint8_t* data, size_t size, Hello& hello, uint16_t& version) {
    WireReader in(data, size);
    if (!start(in, Kind::hello)) return false;
    const uint8_t* magic = in.bytes(sizeof kMagic);
    if (magic == nullptr || std::memcmp(magic, kMagic, sizeof kMagic) != 0) return false;
    version = in.u16();
    hello.code = in.u32();
    hello.token = in.u64();
    return in.atEnd();
}

void writeWelcome(std::vector<uint8_t>& out, const Welcome& welcome) {
    out.push_back(static_cast<uint8_t>(Kind::welcome));
    out.push_back(welcome.machine);
}

bool readWelcome(const uint8_t* data, size_t size, Welcome& welcome) {
    WireReader in(data, size);
    if (!start(in, Kind::welcome)) return false;
    welcome.machine = in.u8();
    // The lower bound is exclusive because machine 1 is the host itself; a joined machine gets 2
    // or more.
    return in.atEnd() && welcome.machine > kHostMachine && welcome.machine <= kLastMachine;
}

void writeRefused(std::vector<uint8_t>& out, Refusal reason) {
    out.push_back(static_cast<uint8_t>(Kind::refused));
    out.push_back(static_cast<uint8_t>(reason));
}

bool readRefused(const uint8_t* data, size_t size, Refusal& reason) {
    WireReader in(data, size);
    if (!start(in, Kind::refused)) return false;
    const uint8_t value = in.u8();
    // Checked before the cast, so reason only ever receives a named Refusal and stays untouched on
    // false.
    if (!in.atEnd() || value < static_cast<uint8_t>(Refusal::wrongCode) || value > static_cast<uint8_t>(Refusal::version))
        return false;
    reason = static_cast<Refusal>(value);
    return true;
}

void writeBye(std::vector<uint8_t>& out) { out.push_back(static_cast<uint8_t>(Kind::bye)); }

void writePalette(std::vector<uint8_t>& out, const uint8_t rgb[kPaletteBytes]) {
    out.push_back(static_cast<uint8_t>(Kind::palette));
    out.insert(out.end(), rgb, rgb + kPaletteBytes);
}

bool readPalette(const uint8_t* data, size_t size, PaletteColours& colours) {
    WireReader in(data, size);
    if (!start(in, Kind::palette)) return false;
    colours.rgb = in.bytes(kPaletteBytes);
    return in.atEnd();
}

void writeOverlay(std::vector<uint8_t>& out, const char* text) {
    // strnlen stops at the limit, so a longer text is cut and need not be terminated within it.
    // With nullptr the length is 0 and the insert below adds nothing, which leaves a two-byte
    // message. Characters are not checked here, but readOverlay refuses the whole message for one
    // outside 0x20 to 0x7E.
    const size_t length = text != nullptr ? strnlen(text, kMaxOverlayLength) : 0;
    out.push_back(static_cast<uint8_t>(Kind::overlay));
    out.push_back(static_cast<uint8_t>(length));
    out.insert(out.end(), text, text + length);
}

bool readOverlay(const uint8_t* data, size_t size, Overlay& overlay) {
    WireReader in(data, size);
    if (!start(in, Kind::overlay)) return false;
    const uint8_t length = in.u8();
    if (in.failed || length > kMaxOverlayLength) return false;
    const uint8_t* text = in.bytes(length);
    if (text == nullptr || !in.atEnd()) return false;
    for (uint8_t i = 0; i < length; ++i)
        if (text[i] < 0x20 || text[i] > 0x7E) return false;
    // Unlike the palette or the runs, the text is copied, so the overlay outlives the message. It
    // happens after every check, so a refused message leaves the old line in place. At most 40
    // characters fit with the terminator in the 41 bytes of text.
    std::memcpy(overlay.text, text, length);
    overlay.text[length] = '\0';
    overlay.length = length;
    return true;
}

void writeSound(std::vector<uint8_t>& out, const SoundSwitch& sound) {
    out.push_back(static_cast<uint8_t>(Kind::sound));
    out.push_back(sound.on ? 1 : 0);
}

bool readSound(const uint8_t* data, size_t size, SoundSwitch& sound) {
    WireReader in(data, size);
    if (!start(in, Kind::sound)) return false;
    const uint8_t on = in.u8();
    // Only 0 and 1 are taken, as writeSound writes no other value.
    if (!in.atEnd() || on > 1) return false;
    sound.on = on == 1;
    return true;
}

void writeCue(std::vector<uint8_t>& out, Cue cue) {
    out.push_back(static_cast<uint8_t>(Kind::cue));
    out.push_back(static_cast<uint8_t>(cue));
}

bool readCue(const uint8_t* data, size_t size, Cue& cue) {
    WireReader in(data, size);
    if (!start(in, Kind::cue)) return false;
    const uint8_t value = in.u8();
    if (!in.atEnd() || value < static_cast<uint8_t>(Cue::getReady) || value > static_cast<uint8_t>(Cue::matchWon))
        return false;
    cue = static_cast<Cue>(value);
    return true;
}

// Writes 21 bytes: 1 + 4 + 2 + 4 + 4 + 4 + 2. batchCount must equal the number of batches the
// caller then appends, since readKeys reads exactly that many and refuses leftover bytes.
void writeKeysHead(std::vector<uint8_t>& out, const Keys& keys) {
    WireWriter w(out);
    w.u8(static_cast<uint8_t>(Kind::keys));
    w.u32(keys.echoStamp);
    w.u16(keys.echoHold);
    w.u32(keys.round);
    w.u32(keys.nextFrame);
    w.u32(keys.firstSeq);
    w.u16(keys.batchCount);
}

bool readKeys(const uint8_t* data, size_t size, Keys& keys) {
    WireReader in(data, size);
    if (!start(in, Kind::keys)) return false;
    keys.echoStamp = in.u32();
    keys.echoHold = in.u16();
    keys.round = in.u32();
    keys.nextFrame = in.u32();
    keys.firstSeq = in.u32();
    keys.batchCount = in.u16();
    // batches is a fixed array of kMaxBatches, so the count has to be checked before the loop
    // fills it.
    if (in.failed || keys.batchCount > kMaxBatches) return false;
    for (uint16_t i = 0; i < keys.batchCount; ++i)
        if (!readCodeList(in, kLocalCodeCount, keys.batches[i])) return false;
    return in.atEnd();
}

bool readFrameRecord(WireReader& in, FrameRecord& record) {
    const uint8_t flags = in.u8();
    record.pollCount = in.u16();
    // Bits 0 to 2 are play, hash and last; a record with a higher bit set is refused. At least one
    // poll is required, as a frame has its first poll even without wait states.
    if (in.failed || (flags & ~7) != 0 || record.pollCount == 0 || record.pollCount > kMaxPolls) return false;
    record.play = (flags & 1) != 0;
    record.hasHash = (flags & 2) != 0;
    record.last = (flags & 4) != 0;
    // Only a play frame has extra polls.
    if (!record.play && record.pollCount != 1) return false;
    // The lists vary in length, so the only way to find the end of the polls is to read through
    // them. Two polls, one with a single code and one empty, make pollBytes 4 + 2 = 6.
    const size_t at = in.position;
    for (uint16_t i = 0; i < record.pollCount; ++i) {
        CodeList list;
        if (!readCodeList(in, kKeyCodeCount, list)) return false;
    }
    record.polls = in.data + at;
    record.pollBytes = in.position - at;
    record.hash = record.hasHash ? in.u64() : 0;
    return !in.failed;
}

// reader_ keeps its place between calls, so each call gives the next poll. Call it at most
// pollCount times for a record.
CodeList PollWalk::next() {
    CodeList list;
    // The record was checked when it was read.
    readCodeList(reader_, kKeyCodeCount, list);
    return list;
}

void writeFramesHead(std::vector<uint8_t>& out, const Frames& frames) {
    WireWriter w(out);
    w.u8(static_cast<uint8_t>(Kind::frames));
    w.u32(frames.stamp);
    w.u32(frames.nextSeq);
    w.u32(frames.round);
    w.u32(frames.firstFrame);
    w.u16(frames.frameCount);
}

bool readFrames(const uint8_t* data, size_t size, Frames& frames) {
    WireReader in(data, size);
    if (!start(in, Kind::frames)) return false;
    frames.stamp = in.u32();
    frames.nextSeq = in.u32();
    frames.round = in.u32();
    frames.firstFrame = in.u32();
    frames.frameCount = in.u16();
    if (in.failed || frames.frameCount > kMaxFrames) return false;
    // Each record is decoded only to check it and find its end, then dropped. What is kept is the
    // checked byte span, which can be walked again with readFrameRecord, frameCount times.
    const size_t at = in.position;
    for (uint16_t i = 0; i < frames.frameCount; ++i) {
        FrameRecord record;
        if (!readFrameRecord(in, record)) return false;
    }
    frames.frames = data + at;
    frames.frameBytes = in.position - at;
    return in.atEnd();
}

void writeRoundStart(std::vector<uint8_t>& out, uint32_t round, uint8_t delay, const uint8_t* startBytes,
                     size_t size) {
    WireWriter w(out);
    w.u8(static_cast<uint8_t>(Kind::roundStart));
    w.u32(round);
    w.u8(delay);
    w.u32(static_cast<uint32_t>(size));
    w.bytes(startBytes, size);
}

bool readRoundStart(const uint8_t* data, size_t size, RoundStart& roundStart) {
    WireReader in(data, size);
    if (!start(in, Kind::roundStart)) return false;
    roundStart.round = in.u32();
    roundStart.delay = in.u8();
    const uint32_t count = in.u32();
    // The length comes from the sender, so it is compared with what is left before it is used;
    // atEnd below then refuses bytes after the start state.
    if (in.failed || count > in.left()) return false;
    roundStart.start = in.bytes(count);
    roundStart.startBytes = count;
    return in.atEnd();
}

void writeScreen(std::vector<uint8_t>& out, ScreenKind kind, const uint8_t* pixels, int32_t pitch, int32_t width,
                 int32_t height) {
    WireWriter w(out);
    w.u8(static_cast<uint8_t>(Kind::screen));
    w.u8(static_cast<uint8_t>(kind));
    // Without a picture the size and run length are zero, which readScreen insists on, and pixels
    // is not touched.
    if (kind != ScreenKind::picture) {
        w.u16(0);
        w.u16(0);
        w.u32(0);
        return;
    }
    w.u16(static_cast<uint16_t>(width));
    w.u16(static_cast<uint16_t>(height));
    // The run length is known only after coding, so four bytes are held open and filled in at the
    // end. Their place is kept as an index because out may reallocate as it grows.
    const size_t lengthAt = out.size();
    w.u32(0);
    const size_t runsAt = out.size();
    // Runs go on across row ends: a blank screen is a few hundred bytes.
    uint8_t value = pixels[0];
    uint32_t length = 0;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* row = pixels + static_cast<size_t>(y) * pitch;
        for (int32_t x = 0; x < width; ++x) {
            // A run ends when the colour changes or its length reaches 255, the most one byte
            // holds. 600 equal pixels become runs of 255, 255 and 90, six bytes in all.
            if (row[x] == value && length < 255) {
                ++length;
                continue;
            }
            out.push_back(static_cast<uint8_t>(length));
            out.push_back(value);
            value = row[x];
            length = 1;
        }
    }
    // The loop writes a run only when a later pixel ends it, so the last one is still open here.
    out.push_back(static_cast<uint8_t>(length));
    out.push_back(value);
    const uint32_t runBytes = static_cast<uint32_t>(out.size() - runsAt);
    // Low byte first, the order of the other wire numbers: 502 run bytes are stored as F6 01 00
    // 00.
    for (int i = 0; i < 4; ++i) out[lengthAt + i] = static_cast<uint8_t>(runBytes >> (8 * i));
}

bool readScreen(const uint8_t* data, size_t size, Screen& screen) {
    WireReader in(data, size);
    if (!start(in, Kind::screen)) return false;
    const uint8_t kind = in.u8();
    screen.width = in.u16();
    screen.height = in.u16();
    const uint32_t count = in.u32();
    if (in.failed || kind < static_cast<uint8_t>(ScreenKind::title) || kind > static_cast<uint8_t>(ScreenKind::picture))
        return false;
    screen.kind = static_cast<ScreenKind>(kind);
    if (screen.kind != ScreenKind::picture) return screen.width == 0 && screen.height == 0 && count == 0 && in.atEnd();
    if (screen.width == 0 || screen.height == 0 || screen.width > 800 || screen.height > 600) return false;
    // Runs are pairs, so an odd count cannot be whole. The pairs themselves are not looked at
    // here: true does not yet mean that they cover the picture, which decodeRuns finds out.
    if (count > kMaxScreenBytes || count % 2 != 0 || count > in.left()) return false;
    screen.runs = in.bytes(count);
    screen.runBytes = count;
    return in.atEnd();
}

bool decodeRuns(const Screen& screen, uint8_t* pixels, int32_t pitch) {
    // Counted first, so a picture that does not fit leaves the pixels alone.
    const size_t total = static_cast<size_t>(screen.width) * screen.height;
    size_t covered = 0;
    for (size_t i = 0; i + 1 < screen.runBytes; i += 2) {
        if (screen.runs[i] == 0) return false;
        covered += screen.runs[i];
    }
    if (covered != total) return false;
    size_t done = 0;
    for (size_t i = 0; i + 1 < screen.runBytes; i += 2) {
        for (size_t k = 0; k < screen.runs[i]; ++k, ++done)
            pixels[(done / screen.width) * static_cast<size_t>(pitch) + done % screen.width] = screen.runs[i + 1];
    }
    return true;
}

}  // namespace net
