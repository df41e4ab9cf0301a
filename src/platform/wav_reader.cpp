/*
 * Turns the bytes of a RIFF/WAVE file into a WavSound by walking its chunks, noting the format and
 * where the samples lie, and copying samples only once both are known, so the two may come in
 * either order. wavLoad reads the file and hands it to wavDecode; a failure in either gives a
 * sound without samples, which is what soundFileReadable tests for.
 */
#include "platform/wav_reader.h"

#include <cstring>

#include "platform/platform.h"

namespace platform {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr int32_t kHighestRate = 768000;

uint16_t read16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | (at[1] << 8)); }
uint32_t read32(const uint8_t* at) {
    // Each byte is widened before its shift: a top byte of 128 or more, shifted by 24 as an int,
    // would not fit.
    return static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) | (static_cast<uint32_t>(at[2]) << 16) |
           (static_cast<uint32_t>(at[3]) << 24);
}

struct Format {
    bool found = false;
    int32_t channels = 0;
    int32_t sampleRate = 0;
    int32_t bitsPerSample = 0;
};

bool readFormat(const uint8_t* chunk, size_t size, Format& format) {
    if (size < 16) return false;
    uint16_t tag = read16(chunk);
    const uint16_t channels = read16(chunk + 2);
    const uint32_t rate = read32(chunk + 4);
    const uint16_t blockAlign = read16(chunk + 12);
    const uint16_t bits = read16(chunk + 14);
    if (tag == kFormatExtensible) {
        // The real format is the first two bytes of the sub-format GUID.
        if (size < 40 || read16(chunk + 16) < 22) return false;
        tag = read16(chunk + 24);
    }
    if (tag != kFormatPcm) return false;
    if (channels != 1 && channels != 2) return false;
    if (bits != 8 && bits != 16) return false;
    if (rate == 0 || rate > kHighestRate) return false;
    // Frames must be tightly packed, 2 * 16 / 8 = 4 bytes for 16-bit stereo, because the frame
    // size is later worked out from channels and bits alone.
    if (blockAlign != channels * bits / 8) return false;
    format.found = true;
    format.channels = channels;
    format.sampleRate = static_cast<int32_t>(rate);
    format.bitsPerSample = bits;
    return true;
}

}  // namespace

int64_t WavSound::durationMilliseconds() const {
    const int32_t frameBytes = bytesPerFrame();
    if (frameBytes <= 0 || sampleRate <= 0) return 0;
    const int64_t frames = static_cast<int64_t>(samples.size()) / frameBytes;
    // Multiplying first keeps parts of a second: 22050 frames at 44100 give 500. It needs the 64
    // bits, since three million frames times 1000 overflow 32.
    return frames * 1000 / sampleRate;
}

WavSound wavDecode(const uint8_t* bytes, size_t size) {
    WavSound sound;
    if (bytes == nullptr || size < 12 || size > kWavMaxBytes) return sound;
    if (std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) return sound;
    // Chunks past the RIFF size are not part of the file; a RIFF size beyond
    // the end is common in files written by streaming tools, so the end of
    // the data decides instead.
    const size_t riffEnd = static_cast<size_t>(read32(bytes + 4)) + 8;
    // A RIFF size below 4 would put the end before the first chunk at 12 and make the unsigned end
    // - at wrap round, so size is used then too.
    const size_t end = riffEnd < size && riffEnd >= 12 ? riffEnd : size;

    Format format;
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
    size_t at = 12;
    while (end - at >= 8) {
        const uint8_t* header = bytes + at;
        const size_t chunkSize = read32(header + 4);
        at += 8;
        const size_t available = end - at;
        if (std::memcmp(header, "fmt ", 4) == 0) {
            if (chunkSize > available || !readFormat(bytes + at, chunkSize, format)) return sound;
        } else if (std::memcmp(header, "data", 4) == 0) {
            if (chunkSize > available) return sound;  // truncated
            data = bytes + at;
            dataSize = chunkSize;
        }
        // A chunk that reaches the end is the last one. An unknown chunk claiming more than is
        // left merely ends the walk, while a format or data chunk doing so has already failed the
        // file.
        if (chunkSize >= available) break;
        at += chunkSize + (chunkSize & 1);  // chunks are padded to even sizes
        if (at > end) break;
    }
    if (!format.found || data == nullptr) return sound;
    const size_t frameBytes = static_cast<size_t>(format.channels * format.bitsPerSample / 8);
    // An incomplete last frame is dropped: 10 bytes of 4-byte frames keep 8.
    const size_t wholeFrames = dataSize - dataSize % frameBytes;
    if (wholeFrames == 0) return sound;
    sound.channels = format.channels;
    sound.sampleRate = format.sampleRate;
    sound.bitsPerSample = format.bitsPerSample;
    sound.samples.assign(data, data + wholeFrames);
    return sound;
}

bool soundFileReadable(const char* fileName) { return !wavLoad(fileName).empty(); }

WavSound wavLoad(const char* fileName) {
    if (fileName == nullptr) return {};
    std::vector<uint8_t> bytes;
    if (fileRead(fileName, kWavMaxBytes, bytes) != FileStatus::ok) return {};
    return wavDecode(bytes.data(), bytes.size());
}

}  // namespace platform
