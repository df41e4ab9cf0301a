// A replaced closing sound is any file at all; the reader must turn it into
// a sound it can play or into nothing.
#include <cstdint>

#include "fuzz_support.h"
#include "platform/wav_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const platform::WavSound sound = platform::wavDecode(data, size);
    if (sound.empty()) return 0;
    fuzz::check(sound.channels == 1 || sound.channels == 2, "mono or stereo");
    fuzz::check(sound.bitsPerSample == 8 || sound.bitsPerSample == 16, "8 or 16 bits");
    fuzz::check(sound.sampleRate > 0, "a positive rate");
    fuzz::check(sound.samples.size() <= size, "no more samples than the file holds");
    fuzz::check(sound.samples.size() % static_cast<size_t>(sound.bytesPerFrame()) == 0, "whole frames only");
    fuzz::check(sound.durationMilliseconds() >= 0, "a playing time");
    return 0;
}
