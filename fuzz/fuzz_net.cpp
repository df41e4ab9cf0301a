// A network message is input from anyone on the network: every decoder
// takes it or refuses it without reading outside it, and whatever one takes
// can be walked to its end (every frame, poll, batch and run) safely.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "fuzz_support.h"
#include "net/messages.h"

namespace {

// Keeps its contents from one input to the next, so its batches mean something only after readKeys
// has taken the current message.
net::Keys g_keys;
// One byte per pixel in rows of 800, the row length decodeRuns is given below; 480000 bytes in
// all, and a run past them would leave the buffer.
std::vector<uint8_t> g_pixels(800 * 600);

}  // namespace

// The same bytes go to each decoder in turn, whatever message they were meant as; a refusal just
// moves on to the next, and the checks run only on what was taken.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    net::Hello hello;
    uint16_t version = 0;
    if (net::readHello(data, size, hello, version)) {
        std::vector<uint8_t> again;
        net::Hello same = hello;
        net::writeHello(again, same);
        // A hello with another version may be taken but is not held to the round trip. Sizes are
        // compared first, since std::equal walks as far as again reaches and could run past data.
        fuzz::check(version != net::kProtocolVersion || (again.size() == size && std::equal(again.begin(), again.end(), data)),
                    "a hello reads back as written");
    }
    net::Welcome welcome;
    if (net::readWelcome(data, size, welcome)) fuzz::check(welcome.machine >= 2 && welcome.machine <= 10, "a machine number");
    net::Refusal refusal;
    if (net::readRefused(data, size, refusal)) fuzz::check(net::refusalText(refusal) != nullptr, "a refusal text");
    if (net::readKeys(data, size, g_keys)) {
        // Checked before the loop, because batchCount bounds the index into batches.
        fuzz::check(g_keys.batchCount <= net::kMaxBatches, "batches bounded");
        for (uint16_t i = 0; i < g_keys.batchCount; ++i)
            for (int32_t k = 0; k < g_keys.batches[i].count; ++k)
                fuzz::check(g_keys.batches[i].code(k) < kLocalCodeCount, "a local code");
    }
    net::Frames frames;
    if (net::readFrames(data, size, frames)) {
        WireReader in(frames.frames, frames.frameBytes);
        for (uint16_t i = 0; i < frames.frameCount; ++i) {
            net::FrameRecord record;
            fuzz::check(net::readFrameRecord(in, record), "a checked record reads again");
            net::PollWalk walk(record);
            for (uint16_t p = 0; p < record.pollCount; ++p) {
                const net::CodeList poll = walk.next();
                for (int32_t k = 0; k < poll.count; ++k) fuzz::check(poll.code(k) < kKeyCodeCount, "a key code");
            }
        }
        // Each readFrameRecord moves the reader on by one record, so after frameCount of them no
        // byte may be left over; with no frames, frameBytes must be 0.
        fuzz::check(in.atEnd(), "the records fill the message");
    }
    net::RoundStart start;
    if (net::readRoundStart(data, size, start))
        fuzz::check(start.start + start.startBytes <= data + size, "the start state inside the message");
    net::Screen screen;
    if (net::readScreen(data, size, screen) && screen.kind == net::ScreenKind::picture)
        net::decodeRuns(screen, g_pixels.data(), 800);
    net::PaletteColours colours;
    if (net::readPalette(data, size, colours)) {
        fuzz::check(size == 1 + net::kPaletteBytes, "a palette is whole");
        std::vector<uint8_t> again;
        net::writePalette(again, colours.rgb);
        fuzz::check(std::equal(again.begin(), again.end(), data), "a palette reads back as written");
    }
    net::Overlay overlay;
    if (net::readOverlay(data, size, overlay)) {
        // The length is tested before it indexes text. The closing zero matters because
        // writeOverlay below gets the text without its length.
        fuzz::check(overlay.length <= net::kMaxOverlayLength && overlay.text[overlay.length] == '\0', "a line bounded");
        for (uint8_t i = 0; i < overlay.length; ++i)
            fuzz::check(overlay.text[i] >= 0x20 && overlay.text[i] <= 0x7E, "a printable line");
        std::vector<uint8_t> again;
        net::writeOverlay(again, overlay.text);
        fuzz::check(again.size() == size && std::equal(again.begin(), again.end(), data), "a line reads back as written");
    }
    net::SoundSwitch sound;
    // A second byte of 2 must be refused: taken as on it would be compared with 1, taken as off
    // with 0, and fail both ways.
    if (net::readSound(data, size, sound)) fuzz::check(size == 2 && data[1] == (sound.on ? 1 : 0), "a switch is on or off");
    net::Cue cue;
    if (net::readCue(data, size, cue)) {
        std::vector<uint8_t> again;
        net::writeCue(again, cue);
        fuzz::check(again.size() == size && std::equal(again.begin(), again.end(), data), "a cue reads back as written");
    }
    return 0;
}
