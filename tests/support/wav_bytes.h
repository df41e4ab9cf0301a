// Builds small WAV files in memory, so tests need no sample files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct WavLayout {
    uint16_t formatTag = 1;
    uint16_t channels = 1;
    uint32_t sampleRate = 8000;
    uint16_t bitsPerSample = 8;
    int32_t blockAlign = -1;  // -1: channels * bits / 8
};

inline void appendLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

inline void appendChunk(std::vector<uint8_t>& out, const char* id, const std::vector<uint8_t>& body) {
    out.insert(out.end(), id, id + 4);
    appendLe(out, static_cast<uint32_t>(body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() % 2 != 0) out.push_back(0);
}

inline std::vector<uint8_t> fmtChunkBody(const WavLayout& layout) {
    std::vector<uint8_t> body;
    const uint32_t align = layout.blockAlign >= 0 ? static_cast<uint32_t>(layout.blockAlign)
                                                : static_cast<uint32_t>(layout.channels * layout.bitsPerSample / 8);
    appendLe(body, layout.formatTag, 2);
    appendLe(body, layout.channels, 2);
    appendLe(body, layout.sampleRate, 4);
    appendLe(body, layout.sampleRate * align, 4);
    appendLe(body, align, 2);
    appendLe(body, layout.bitsPerSample, 2);
    return body;
}

// A RIFF file of the given chunks; the RIFF size counts them all.
inline std::vector<uint8_t> riffFile(const std::vector<uint8_t>& chunks) {
    std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
    appendLe(out, static_cast<uint32_t>(chunks.size() + 4), 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E'});
    out.insert(out.end(), chunks.begin(), chunks.end());
    return out;
}

inline std::vector<uint8_t> wavFile(const WavLayout& layout, const std::vector<uint8_t>& samples) {
    std::vector<uint8_t> chunks;
    appendChunk(chunks, "fmt ", fmtChunkBody(layout));
    appendChunk(chunks, "data", samples);
    return riffFile(chunks);
}

// Sample bytes that differ from one to the next, so a shifted or cut copy shows.
inline std::vector<uint8_t> countingSamples(size_t count) {
    std::vector<uint8_t> samples(count);
    for (size_t i = 0; i < count; ++i) samples[i] = static_cast<uint8_t>(i * 7 + 3);
    return samples;
}
