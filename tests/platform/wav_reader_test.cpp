/*
 * Builds small WAV files in memory, runs them through the reader and checks what comes back. The
 * samples of a supported PCM file must come back byte for byte, and a file the reader cannot take
 * must give an empty sound, which is its one sign of failure. The tests that patch bytes rely on
 * the plain layout of the built files: RIFF header in bytes 0 to 11, format chunk from 12, data
 * chunk header from 36, samples from 44. The last test goes through the file system, the others
 * straight to the decoder.
 */
#include "platform/wav_reader.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/temp_dir.h"
#include "support/wav_bytes.h"

namespace {

using platform::WavSound;
using platform::wavDecode;

WavSound decode(const std::vector<uint8_t>& bytes) { return wavDecode(bytes.data(), bytes.size()); }

// Overwrites four bytes in place, lowest byte first: 0x12345678 becomes 78 56 34 12. The vector
// must already reach at + 4, as nothing is grown or checked here.
void putLe32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// One supported format. The test derives the frame size, sample count and duration from these
// three values.
struct GoodCase {
    uint16_t channels;
    uint32_t rate;
    uint16_t bits;
};

class WavGoodFormats : public ::testing::TestWithParam<GoodCase> {};

TEST_P(WavGoodFormats, KeepsFormatAndSamples) {
    const GoodCase c = GetParam();
    WavLayout layout;
    layout.channels = c.channels;
    layout.sampleRate = c.rate;
    layout.bitsPerSample = c.bits;
    const int frameBytes = c.channels * c.bits / 8;
    // A tenth of a second, rounded down to whole frames. At 11025 Hz that is 1102 frames, and 1102
    // * 1000 / 11025 gives 99 ms, so the duration check below also covers a length that is not a
    // whole number of milliseconds.
    const size_t frames = c.rate / 10;
    const auto samples = countingSamples(static_cast<size_t>(frameBytes) * frames);
    const WavSound sound = decode(wavFile(layout, samples));
    EXPECT_EQ(sound.channels, c.channels);
    EXPECT_EQ(sound.sampleRate, static_cast<int32_t>(c.rate));
    EXPECT_EQ(sound.bitsPerSample, c.bits);
    EXPECT_EQ(sound.samples, samples);
    EXPECT_EQ(sound.durationMilliseconds(), static_cast<int64_t>(frames * 1000 / c.rate));
}

INSTANTIATE_TEST_SUITE_P(Formats, WavGoodFormats,
                         ::testing::Values(GoodCase{1, 8000, 8}, GoodCase{2, 22050, 8}, GoodCase{1, 11025, 16},
                                           GoodCase{2, 44100, 16}, GoodCase{2, 96000, 16}));

// The format and data chunks have to be found by name, not by position. A reader that missed the
// pad byte after the three bytes of LIST would look for the next chunk name one byte too early and
// lose the format.
TEST(WavReader, SkipsOtherChunksAndTheirPadding) {
    WavLayout layout;
    layout.channels = 2;
    layout.bitsPerSample = 16;
    const auto samples = countingSamples(400);
    std::vector<uint8_t> chunks;
    appendChunk(chunks, "LIST", {'a', 'b', 'c'});  // odd size: one pad byte follows
    appendChunk(chunks, "fmt ", fmtChunkBody(layout));
    appendChunk(chunks, "fact", {1, 2, 3, 4});
    appendChunk(chunks, "data", samples);
    // A chunk after the samples must not end up in them.
    appendChunk(chunks, "cue ", {9, 9});
    const WavSound sound = decode(riffFile(chunks));
    EXPECT_EQ(sound.channels, 2);
    EXPECT_EQ(sound.samples, samples);
}

TEST(WavReader, ExtensibleFormatWithPcmSubFormat) {
    WavLayout layout;
    layout.formatTag = 0xFFFE;
    layout.channels = 2;
    layout.bitsPerSample = 16;
    auto body = fmtChunkBody(layout);
    // The extension is 22 bytes: 2 for the valid bits, 4 for the channel mask and 16 for the GUID.
    // With the 16 plain bytes and this size field the body comes to 40.
    appendLe(body, 22, 2);      // extension size
    appendLe(body, 16, 2);      // valid bits
    appendLe(body, 3, 4);       // channel mask
    appendLe(body, 1, 2);       // sub-format: PCM
    // Filler, so acceptance hangs on the sub-format code at the start of the GUID and not on the
    // bytes behind it.
    body.resize(40, 0x11);      // rest of the GUID
    const auto samples = countingSamples(64);
    std::vector<uint8_t> chunks;
    appendChunk(chunks, "fmt ", body);
    appendChunk(chunks, "data", samples);
    EXPECT_EQ(decode(riffFile(chunks)).samples, samples);

    // 16 plain bytes + 2 + 2 + 4 put the sub-format's low byte at 24. Nothing else changes, so the
    // refusal comes from this code alone.
    body[24] = 3;  // IEEE float instead
    chunks.clear();
    appendChunk(chunks, "fmt ", body);
    appendChunk(chunks, "data", samples);
    EXPECT_TRUE(decode(riffFile(chunks)).empty());
}

TEST(WavReader, KeepsWholeFramesOnly) {
    WavLayout layout;
    layout.channels = 2;
    layout.bitsPerSample = 16;
    // Stereo 16-bit frames take 4 bytes, so 43 bytes hold ten frames and the last 3 are dropped.
    const WavSound sound = decode(wavFile(layout, countingSamples(4 * 10 + 3)));
    EXPECT_EQ(sound.samples.size(), 40u);
}

TEST(WavReader, RiffSizeDecidesWhereTheFileEnds) {
    WavLayout layout;
    const auto samples = countingSamples(100);
    auto bytes = wavFile(layout, samples);
    // Copied before the RIFF size is patched below, so each half of the test changes one thing.
    auto withJunk = bytes;
    // Trailing bytes outside the RIFF size, shaped like a chunk, are ignored.
    withJunk.insert(withJunk.end(), {'d', 'a', 't', 'a', 2, 0, 0, 0, 0xEE, 0xEE});
    EXPECT_EQ(decode(withJunk).samples, samples);
    // A RIFF size past the end (streamed recordings) does not lose the sound.
    putLe32(bytes, 4, 0xFFFFFFF0u);
    EXPECT_EQ(decode(bytes).samples, samples);
}

// A file to refuse, and the words that name it when a check fails.
struct BadCase {
    const char* what;
    std::vector<uint8_t> bytes;
};

// Apart from the first two, each case starts from a file that would decode and spoils one
// property, so a case that wrongly decodes points to the one check that let it through.
std::vector<BadCase> badCases() {
    const auto samples = countingSamples(200);
    const auto good = wavFile(WavLayout{}, samples);
    std::vector<BadCase> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"shorter than the RIFF header", {'R', 'I', 'F', 'F', 4, 0, 0, 0}});
    auto notRiff = good;
    notRiff[0] = 'X';
    cases.push_back({"not RIFF", notRiff});
    auto notWave = good;
    notWave[8] = 'A';
    cases.push_back({"not WAVE", notWave});
    {
        std::vector<uint8_t> chunks;
        appendChunk(chunks, "data", samples);
        cases.push_back({"no format chunk", riffFile(chunks)});
    }
    {
        std::vector<uint8_t> chunks;
        appendChunk(chunks, "fmt ", fmtChunkBody(WavLayout{}));
        cases.push_back({"no data chunk", riffFile(chunks)});
    }
    {
        std::vector<uint8_t> chunks;
        auto body = fmtChunkBody(WavLayout{});
        // Two bytes short of the 16 that a PCM format needs; the bits per sample are what is
        // missing.
        body.resize(14);
        appendChunk(chunks, "fmt ", body);
        appendChunk(chunks, "data", samples);
        cases.push_back({"format chunk too short", riffFile(chunks)});
    }
    const auto withSpec = [&](const char* what, WavLayout layout) { cases.push_back({what, wavFile(layout, samples)}); };
    withSpec("ADPCM", WavLayout{2, 1, 8000, 4, -1});
    withSpec("float", WavLayout{3, 1, 8000, 32, -1});
    withSpec("24 bits", WavLayout{1, 1, 8000, 24, -1});
    withSpec("three channels", WavLayout{1, 3, 8000, 16, -1});
    withSpec("no channels", WavLayout{1, 0, 8000, 16, -1});
    withSpec("rate 0", WavLayout{1, 1, 0, 8, -1});
    withSpec("absurd rate", WavLayout{1, 1, 0x7FFFFFFF, 8, -1});
    // Two 16-bit channels make a 4-byte frame, but the header says 3.
    withSpec("block size not the frame size", WavLayout{1, 2, 8000, 16, 3});
    cases.push_back({"no samples", wavFile(WavLayout{}, {})});
    auto truncated = good;
    // The data chunk still promises 200 bytes and 199 are left. Unlike a RIFF size past the end,
    // this is refused.
    truncated.resize(truncated.size() - 1);
    cases.push_back({"data cut short", truncated});
    auto hugeData = good;
    // Rounding this odd size up to even in 32 bits would wrap to 0.
    putLe32(hugeData, 40, 0xFFFFFFFFu);  // the data chunk's size
    cases.push_back({"data size beyond any file", hugeData});
    auto hugeFormat = good;
    // Adding the 8-byte chunk header in 32 bits would wrap to 0, and a reader stepping by that sum
    // would never move on.
    putLe32(hugeFormat, 16, 0xFFFFFFF8u);  // the format chunk's size
    cases.push_back({"format size beyond any file", hugeFormat});
    return cases;
}

TEST(WavReader, MalformedFilesGiveNothing) {
    for (const BadCase& c : badCases()) {
        const WavSound sound = decode(c.bytes);
        EXPECT_TRUE(sound.empty()) << c.what;
    }
}

// Cuts inside the samples are refused too, even on a frame boundary: 104 of the 108 bytes hold 15
// whole frames, but the data chunk promises 16.
TEST(WavReader, EveryTruncationGivesNothing) {
    const auto bytes = wavFile(WavLayout{1, 2, 22050, 16, -1}, countingSamples(64));
    for (size_t size = 0; size < bytes.size(); ++size) {
        // A copy of exactly size bytes, so a read past it is a real fault.
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(size));
        EXPECT_TRUE(decode(cut).empty()) << "cut to " << size;
    }
}

TEST(WavReader, CorruptedHeadersNeverYieldBrokenFrames) {
    const auto bytes = wavFile(WavLayout{1, 2, 22050, 16, -1}, countingSamples(96));
    // A fixed seed gives the same 4000 files on each run, so a failure can be repeated.
    uint32_t state = 12345;
    for (int round = 0; round < 4000; ++round) {
        auto bad = bytes;
        for (int flips = 0; flips < 3; ++flips) {
            state = state * 1103515245u + 12345u;
            // Index and value come from the upper bits, since the low bits of such a generator
            // repeat after a few steps. The 44 keeps the damage inside the headers.
            bad[(state >> 8) % 44] = static_cast<uint8_t>(state >> 24);
        }
        const WavSound sound = decode(bad);
        // Refusing a damaged file is fine; a file that still decodes has to keep the rules below.
        if (sound.empty()) continue;
        // Stops the test before the next line could divide by zero.
        ASSERT_GT(sound.bytesPerFrame(), 0);
        EXPECT_EQ(sound.samples.size() % static_cast<size_t>(sound.bytesPerFrame()), 0u);
        EXPECT_LE(sound.samples.size(), bad.size() - 44);
    }
}

TEST(WavReader, RefusesInputOverTheSizeLimit) {
    auto bytes = wavFile(WavLayout{}, countingSamples(16));
    // The zeros lie outside the RIFF size, where extra bytes are otherwise ignored, so the length
    // alone is the reason to refuse.
    bytes.resize(platform::kWavMaxBytes + 1, 0);
    EXPECT_TRUE(wavDecode(bytes.data(), bytes.size()).empty());
    EXPECT_TRUE(wavDecode(nullptr, 100).empty());
}

TEST(WavReader, LoadsFromFile) {
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    const auto samples = countingSamples(300);
    writeFileBytes(dir.path() / "sound.wav", wavFile(WavLayout{}, samples));
    // Written by full path but loaded by its bare name, so this counts on relative names being
    // looked up in the temporary folder.
    EXPECT_EQ(platform::wavLoad("sound.wav").samples, samples);
    EXPECT_TRUE(platform::wavLoad("missing.wav").empty());
    EXPECT_TRUE(platform::wavLoad(dir.path().c_str()).empty());  // a folder
    EXPECT_TRUE(platform::wavLoad(nullptr).empty());
}

}  // namespace
