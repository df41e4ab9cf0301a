/*
 * Checks the net messages from both ends: what the write functions put into a byte vector must
 * come back through the matching read functions, and damaged bytes must be refused. Builder
 * functions make well-formed messages, which the malformed cases then alter at fixed byte offsets,
 * so a change of layout in the writers means new offsets here. decodesAny offers a message to the
 * readers of all the kinds used here, because damaged bytes must not pass as another kind either.
 * Pictures take two steps, readScreen for the message and decodeRuns for the pixels, and bad runs
 * may come to light in the second.
 */
#include "net/messages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "net/frame_feed.h"

namespace {

// Writes the head and then one code list per batch. The lists go in as given, with no sorting or
// check here, so the malformed cases can use it to build batches that a reader must refuse.
std::vector<uint8_t> keysMessage(const std::vector<std::vector<uint16_t>>& batches) {
    std::vector<uint8_t> out;
    net::Keys keys;
    keys.echoStamp = 77;
    keys.echoHold = 3;
    keys.round = 2;
    keys.nextFrame = 40;
    keys.firstSeq = 9;
    // Taken from the list itself, so count and contents agree even with one batch more than
    // allowed.
    keys.batchCount = static_cast<uint16_t>(batches.size());
    net::writeKeysHead(out, keys);
    for (const auto& batch : batches) net::writeCodeList(out, batch.data(), batch.size());
    return out;
}

// A two-frame message as the host builds it, from the feed's records.
std::vector<uint8_t> framesMessage() {
    static uint8_t held[kKeyCodeCount] = {};
    FrameFeed feed;
    feed.begin(held);
    std::vector<uint8_t> out;
    net::Frames head;
    head.stamp = 5;
    head.round = 1;
    // Goes out before any record is built, so it has to match the number of close() calls below.
    head.frameCount = 2;
    net::writeFramesHead(out, head);
    held[0x1E] = 0x80;
    feed.noteFrame(held, true);
    held[kKeyCodeCount - 1] = 0x80;
    feed.noteExtraPoll(held);
    // Not the last frame and no hash. The record must be closed before it is appended, and
    // appended before the next frame, since feed.record holds one frame at a time.
    feed.close(false, nullptr);
    out.insert(out.end(), feed.record.begin(), feed.record.end());
    held[0x1E] = 0;
    // A frame that does not play. It gets no extra poll, as a paused frame with extra polls is
    // refused.
    feed.noteFrame(held, false);
    const uint64_t hash = 0x1122334455667788u;
    // Marks the last frame and hands over the hash, which the decoder then reports through last
    // and hasHash.
    feed.close(true, &hash);
    out.insert(out.end(), feed.record.begin(), feed.record.end());
    return out;
}

std::vector<uint8_t> screenMessage() {
    std::vector<uint8_t> pixels(40 * 30, 0);
    // Sets every fourth of the 1200 pixels, the last at 299 * 4 = 1196. The cast wraps, so i = 256
    // writes 0 again. The picture thus mixes short runs of zero with single other values.
    for (int i = 0; i < 300; ++i) pixels[static_cast<size_t>(i * 4)] = static_cast<uint8_t>(i);
    std::vector<uint8_t> out;
    net::writeScreen(out, net::ScreenKind::picture, pixels.data(), 40, 40, 30);
    return out;
}

std::vector<uint8_t> paletteMessage() {
    uint8_t rgb[net::kPaletteBytes];
    // Counts down from 255 and starts over after 256 bytes: byte 0 is 255, byte 255 is 0, byte 256
    // would be 255 again.
    for (size_t i = 0; i < sizeof rgb; ++i) rgb[i] = static_cast<uint8_t>(255 - i % 256);
    std::vector<uint8_t> out;
    net::writePalette(out, rgb);
    return out;
}

// text may be null, which writeOverlay turns into an empty line.
std::vector<uint8_t> overlayMessage(const char* text) {
    std::vector<uint8_t> out;
    net::writeOverlay(out, text);
    return out;
}

// True if at least one reader takes the bytes. A true readScreen counts here without its runs
// being decoded, so callers that expect refusal must deal with bad runs themselves.
bool decodesAny(const std::vector<uint8_t>& m) {
    net::Hello hello;
    uint16_t version;
    net::Keys* keys = new net::Keys;
    net::Frames frames;
    net::RoundStart start;
    net::Screen screen;
    net::Welcome welcome;
    net::Refusal refusal;
    net::PaletteColours colours;
    net::Overlay overlay;
    net::SoundSwitch sound;
    net::Cue cue;
    // Kept in a variable rather than returned at once, so that keys is deleted first. The chain
    // stops at the first reader that accepts.
    const bool any = net::readPalette(m.data(), m.size(), colours) || net::readOverlay(m.data(), m.size(), overlay) ||
                     net::readSound(m.data(), m.size(), sound) || net::readCue(m.data(), m.size(), cue) ||
                     net::readHello(m.data(), m.size(), hello, version) ||
                     net::readKeys(m.data(), m.size(), *keys) || net::readFrames(m.data(), m.size(), frames) ||
                     net::readRoundStart(m.data(), m.size(), start) || net::readScreen(m.data(), m.size(), screen) ||
                     net::readWelcome(m.data(), m.size(), welcome) || net::readRefused(m.data(), m.size(), refusal);
    delete keys;
    return any;
}

}  // namespace

TEST(NetMessages, EveryMessageDecodesAsWritten) {
    std::vector<uint8_t> hello;
    // The token needs 40 bits, so a field cut to 32 bits would not come back whole. The version is
    // not passed in: writeHello adds it.
    net::writeHello(hello, {123456, 0xABCDEF0123u});
    net::Hello h;
    uint16_t version = 0;
    ASSERT_TRUE(net::readHello(hello.data(), hello.size(), h, version));
    EXPECT_EQ(h.code, 123456u);
    EXPECT_EQ(h.token, 0xABCDEF0123u);
    EXPECT_EQ(version, net::kProtocolVersion);

    // 767 is the highest code accepted (768 is refused below) and does not fit in one byte. The
    // empty batch in the middle shows that the list after it is still found.
    const std::vector<uint8_t> keysBytes = keysMessage({{1, 2, 767}, {}, {300}});
    net::Keys keys;
    ASSERT_TRUE(net::readKeys(keysBytes.data(), keysBytes.size(), keys));
    EXPECT_EQ(keys.echoStamp, 77u);
    EXPECT_EQ(keys.firstSeq, 9u);
    ASSERT_EQ(keys.batchCount, 3);
    EXPECT_EQ(keys.batches[0].count, 3);
    EXPECT_EQ(keys.batches[0].code(2), 767);
    EXPECT_EQ(keys.batches[1].count, 0);
    EXPECT_EQ(keys.batches[2].code(0), 300);

    const std::vector<uint8_t> framesBytes = framesMessage();
    net::Frames frames;
    ASSERT_TRUE(net::readFrames(framesBytes.data(), framesBytes.size(), frames));
    // readFrames hands on the records as one block of bytes. The reader moves forward with each
    // record, so they must be read in the order written.
    WireReader in(frames.frames, frames.frameBytes);
    net::FrameRecord first, second;
    ASSERT_TRUE(net::readFrameRecord(in, first));
    ASSERT_TRUE(net::readFrameRecord(in, second));
    EXPECT_TRUE(first.play);
    EXPECT_FALSE(first.last);
    // The poll of noteFrame plus the one of noteExtraPoll.
    ASSERT_EQ(first.pollCount, 2);
    net::PollWalk walk(first);
    const net::CodeList poll1 = walk.next();
    const net::CodeList poll2 = walk.next();
    ASSERT_EQ(poll1.count, 1);
    EXPECT_EQ(poll1.code(0), 0x1E);
    // 0x1E is still down in the second poll but not listed again: a list carries the codes that
    // changed, not all that are held.
    ASSERT_EQ(poll2.count, 1);
    EXPECT_EQ(poll2.code(0), kKeyCodeCount - 1);
    EXPECT_FALSE(second.play);
    EXPECT_TRUE(second.last);
    EXPECT_TRUE(second.hasHash);
    EXPECT_EQ(second.hash, 0x1122334455667788u);

    const uint8_t start[3] = {7, 8, 9};
    std::vector<uint8_t> roundBytes;
    net::writeRoundStart(roundBytes, 4, 2, start, sizeof start);
    net::RoundStart round;
    ASSERT_TRUE(net::readRoundStart(roundBytes.data(), roundBytes.size(), round));
    EXPECT_EQ(round.round, 4u);
    EXPECT_EQ(round.delay, 2);
    // Guards the look at start[2], the last of the three bytes.
    ASSERT_EQ(round.startBytes, 3u);
    EXPECT_EQ(round.start[2], 9);

    const std::vector<uint8_t> paletteBytes = paletteMessage();
    net::PaletteColours colours;
    ASSERT_TRUE(net::readPalette(paletteBytes.data(), paletteBytes.size(), colours));
    EXPECT_EQ(colours.rgb[0], 255);
    EXPECT_EQ(colours.rgb[net::kPaletteBytes - 1], 255 - (net::kPaletteBytes - 1) % 256);

    for (const bool on : {false, true}) {
        std::vector<uint8_t> bytes;
        net::writeSound(bytes, {on});
        // Starts at the opposite value, so a reader that returned true without storing anything
        // would be caught.
        net::SoundSwitch sound{!on};
        ASSERT_TRUE(net::readSound(bytes.data(), bytes.size(), sound));
        EXPECT_EQ(sound.on, on);
    }
    for (const net::Cue cue : {net::Cue::getReady, net::Cue::matchWon}) {
        std::vector<uint8_t> bytes;
        net::writeCue(bytes, cue);
        // As with the sound switch, begins with the other cue, so the comparison proves that the
        // reader wrote it.
        net::Cue read = cue == net::Cue::getReady ? net::Cue::matchWon : net::Cue::getReady;
        ASSERT_TRUE(net::readCue(bytes.data(), bytes.size(), read));
        EXPECT_EQ(read, cue);
    }

    // The line as the present shows it, cut where the present cuts it.
    struct Line {
        const char* written;
        const char* read;
    };
    const std::string longest(net::kMaxOverlayLength, 'W');
    // Three characters over the limit: the writer cuts them off instead of failing, so the message
    // stays readable.
    const std::string longer = longest + "XYZ";
    for (const Line& l : {Line{"REPLAY - PAUSED", "REPLAY - PAUSED"}, Line{nullptr, ""}, Line{"", ""},
                          Line{longer.c_str(), longest.c_str()}}) {
        const std::vector<uint8_t> bytes = overlayMessage(l.written);
        net::Overlay overlay;
        ASSERT_TRUE(net::readOverlay(bytes.data(), bytes.size(), overlay)) << l.read;
        EXPECT_STREQ(overlay.text, l.read);
        EXPECT_EQ(overlay.length, std::strlen(l.read));
    }
}

TEST(NetMessages, APictureComesBackPixelForPixel) {
    std::vector<uint8_t> pixels(40 * 30, 0);
    // Repeats the pattern of screenMessage(), so the two must be changed together.
    for (int i = 0; i < 300; ++i) pixels[static_cast<size_t>(i * 4)] = static_cast<uint8_t>(i);
    const std::vector<uint8_t> bytes = screenMessage();
    net::Screen screen;
    ASSERT_TRUE(net::readScreen(bytes.data(), bytes.size(), screen));
    // Rows are 48 bytes apart but 40 wide. The 0xEE fill makes the 8 bytes between rows tell
    // whether the decoder wrote there.
    std::vector<uint8_t> shown(48 * 30, 0xEE);  // a wider pitch than the picture
    ASSERT_TRUE(net::decodeRuns(screen, shown.data(), 48));
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) ASSERT_EQ(shown[static_cast<size_t>(y * 48 + x)], pixels[static_cast<size_t>(y * 40 + x)]);
    // Index 40 is the first byte after row 0.
    EXPECT_EQ(shown[40], 0xEE);  // the padding is left alone
}

// Whatever a sender cuts off, adds or bends, no decoder takes it.
TEST(NetMessages, MalformedMessagesAreRefused) {
    struct Case {
        const char* what;
        // Builds the message when called, so a case alters a copy of its own.
        std::function<std::vector<uint8_t>()> make;
    };
    // Codes must rise strictly, so both {5, 4} and {5, 5} fail. Among the altered bytes, 0x21 and
    // 0x03 make a width of 0x0321 = 801, low byte first, one more than 800.
    const std::vector<Case> cases = {
        {"a local code past the pads", [] { return keysMessage({{768}}); }},
        {"codes out of order", [] { return keysMessage({{5, 4}}); }},
        {"a code twice", [] { return keysMessage({{5, 5}}); }},
        {"more batches than allowed",
         [] { return keysMessage(std::vector<std::vector<uint16_t>>(net::kMaxBatches + 1)); }},
        {"a trailing byte", [] { auto m = keysMessage({{1}}); m.push_back(0); return m; }},
        {"frames: a paused frame with extra polls",
         [] {
             // Byte 19 follows the head, whose frame count starts at byte 17, and holds the first
             // record's flags with play in bit 0. Clearing it leaves a paused frame that still
             // carries two polls.
             auto m = framesMessage();
             // The second record's flags: clear play on the first (2 polls).
             m[19] &= static_cast<uint8_t>(~1);
             return m;
         }},
        {"frames: an unknown flag", [] { auto m = framesMessage(); m[19] |= 0x40; return m; }},
        {"frames: one frame more than there is", [] { auto m = framesMessage(); m[17] = 3; return m; }},
        {"screen: runs that overrun the picture",
         [] { auto m = screenMessage(); m[m.size() - 2] = 255; return m; }},
        {"screen: too wide", [] { auto m = screenMessage(); m[2] = 0x21; m[3] = 0x03; return m; }},
        {"round start: a length past the end", [] {
             std::vector<uint8_t> m;
             const uint8_t b[1] = {1};
             net::writeRoundStart(m, 1, 1, b, 1);
             // Byte 6 counts the start bytes: it now says 2 where one follows.
             m[6] = 2;
             return m;
         }},
        // erase, not resize: g++ 12 under ASan cannot see the size is at least 3
        // and calls the shrink an overflow.
        {"palette: one entry short", [] { auto m = paletteMessage(); m.erase(m.end() - 3, m.end()); return m; }},
        {"palette: a byte too many", [] { auto m = paletteMessage(); m.push_back(0); return m; }},
        {"overlay: longer than the line", [] {
             // Put together by hand, because writeOverlay would cut the text to the limit. The
             // length byte and the text agree, so the limit alone is what must refuse it.
             std::vector<uint8_t> m = {static_cast<uint8_t>(net::Kind::overlay), net::kMaxOverlayLength + 1};
             m.resize(m.size() + net::kMaxOverlayLength + 1, 'A');
             return m;
         }},
        {"overlay: a control character", [] { auto m = overlayMessage("PAUSED"); m[4] = '\n'; return m; }},
        {"overlay: a byte past its text", [] { auto m = overlayMessage("DEMO"); m.push_back('!'); return m; }},
        {"overlay: a length past the end", [] { auto m = overlayMessage("DEMO"); m[1] = 5; return m; }},
        {"sound: neither on nor off", [] { return std::vector<uint8_t>{static_cast<uint8_t>(net::Kind::sound), 2}; }},
        {"sound: a byte too many", [] { return std::vector<uint8_t>{static_cast<uint8_t>(net::Kind::sound), 1, 0}; }},
        {"cue: none", [] { return std::vector<uint8_t>{static_cast<uint8_t>(net::Kind::cue), 0}; }},
        {"cue: past the last", [] { return std::vector<uint8_t>{static_cast<uint8_t>(net::Kind::cue), 3}; }},
        {"cue: a byte too many", [] { return std::vector<uint8_t>{static_cast<uint8_t>(net::Kind::cue), 1, 1}; }},
        {"an unknown kind", [] { return std::vector<uint8_t>{0x55, 1, 2}; }},
        {"nothing at all", [] { return std::vector<uint8_t>{}; }},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> m = c.make();
        net::Screen screen;
        // A picture with bad runs may have a sound head, so what readScreen accepts has to fail in
        // decodeRuns instead.
        if (net::readScreen(m.data(), m.size(), screen)) {
            std::vector<uint8_t> shown(800 * 600);
            EXPECT_FALSE(net::decodeRuns(screen, shown.data(), 800)) << c.what;
            // decodesAny would return true for this message because readScreen takes it, so that
            // check is skipped.
            continue;
        }
        EXPECT_FALSE(decodesAny(m)) << c.what;
    }
    // Every cut-off prefix of every well-formed message is refused.
    std::vector<uint8_t> hello;
    net::writeHello(hello, {1, 2});
    // cut runs from 0, the empty message, to one byte short of the whole. The prefix is copied
    // into a vector of its own, so the bytes cut off do not lie behind it. A shortened picture
    // must already fail in readScreen, since decodesAny never decodes runs.
    for (const std::vector<uint8_t>& whole : {hello, keysMessage({{1, 2}, {3}}), framesMessage(), screenMessage(),
                                              paletteMessage(), overlayMessage("REPLAY"),
                                              std::vector<uint8_t>{static_cast<uint8_t>(net::Kind::sound), 1},
                                              std::vector<uint8_t>{static_cast<uint8_t>(net::Kind::cue), 2}})
        for (size_t cut = 0; cut < whole.size(); ++cut)
            EXPECT_FALSE(decodesAny(std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut))))
                << "cut at " << cut << " of " << whole.size();
}
