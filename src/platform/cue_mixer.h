// The mixer of the round sounds, apart from any audio device: one thread
// posts cues into a ring neither side ever waits on, another (the device's
// callback) takes them from there and mixes the voices that play.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/platform.h"

namespace platform {

class CueMixer {
public:
    static constexpr int32_t kVoiceCount = 8;
    // Cues the mixer has not taken yet; a frame posts a handful at most.
    static constexpr uint32_t kRingSize = 64;

    // Before any post or mix: what a cue sounds like, mono 16-bit samples at
    // the output's rate. An empty sound is a silent cue.
    void setSound(SoundCue cue, std::vector<int16_t> samples);

    // One posting thread. false when the ring is full; the cue is then lost.
    bool post(SoundCue cue);
    bool postSilence();

    // One mixing thread. Fills frames frames of interleaved 16-bit output,
    // every channel alike, starting the cues posted since the last call.
    void mix(int16_t* out, int32_t frames, int32_t channels);
    int32_t voicesPlaying() const;

private:
    static constexpr uint8_t kSilenceCommand = 0xff;
    struct Voice {
        const std::vector<int16_t>* sound = nullptr;  // nullptr: free
        size_t at = 0;
        uint64_t startedAs = 0;  // order of starting, to find the oldest
        SoundCue cue = SoundCue::getReady;
    };

    bool push(uint8_t command);
    void start(SoundCue cue);

    std::vector<int16_t> sounds_[kSoundCueCount];
    uint8_t ring_[kRingSize] = {};
    std::atomic<uint32_t> head_{0};  // written by the posting thread
    std::atomic<uint32_t> tail_{0};  // written by the mixing thread
    Voice voices_[kVoiceCount];
    uint64_t started_ = 0;
};

}  // namespace platform
