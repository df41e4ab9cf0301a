// Reading RIFF/WAVE files of uncompressed PCM sound: 8 or 16 bits, mono or
// stereo, any rate. Anything else, and every malformed, truncated or
// oversized file, gives an empty WavSound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

struct WavSound {
    int32_t channels = 0;       // 1 or 2
    int32_t sampleRate = 0;     // frames per second
    int32_t bitsPerSample = 0;  // 8 (unsigned) or 16 (signed, little-endian)
    std::vector<uint8_t> samples;  // interleaved, whole frames only

    bool empty() const { return samples.empty(); }
    int32_t bytesPerFrame() const { return channels * bitsPerSample / 8; }
    // Playing time in milliseconds.
    int64_t durationMilliseconds() const;
};

// Files larger than this are refused rather than read into memory.
constexpr size_t kWavMaxBytes = 64u * 1024u * 1024u;

WavSound wavDecode(const uint8_t* bytes, size_t size);
WavSound wavLoad(const char* fileName);

}  // namespace platform
