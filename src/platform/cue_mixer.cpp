/*
 * Passes cues from a posting thread to a mixing thread through a lock-free ring of one-byte
 * commands, then adds up the playing voices. Each mix() call first drains the ring, starting or
 * silencing voices in posting order, and then fills the output piece by piece. Voices belong to
 * the mixing thread alone and point into sounds_, so the sounds must stay unchanged while any
 * voice plays.
 */
#include "platform/cue_mixer.h"

#include <algorithm>
#include <utility>

namespace platform {

namespace {

// Mixed in pieces of this many frames, on the stack.
constexpr int32_t kPieceFrames = 256;

}  // namespace

void CueMixer::setSound(SoundCue cue, std::vector<int16_t> samples) {
    sounds_[static_cast<size_t>(cue)] = std::move(samples);
}

bool CueMixer::push(uint8_t command) {
    const uint32_t head = head_.load(std::memory_order_relaxed);
    // Head and tail count up without being reduced to the ring size; their unsigned difference is
    // the number of waiting commands, even after head wraps past zero.
    if (head - tail_.load(std::memory_order_acquire) == kRingSize) return false;
    ring_[head % kRingSize] = command;
    // The release makes the command byte visible before the new head, pairing with the acquire in
    // mix().
    head_.store(head + 1, std::memory_order_release);
    return true;
}

bool CueMixer::post(SoundCue cue) { return push(static_cast<uint8_t>(cue)); }

bool CueMixer::postSilence() { return push(kSilenceCommand); }

void CueMixer::start(SoundCue cue) {
    const std::vector<int16_t>& sound = sounds_[static_cast<size_t>(cue)];
    // Leaving here keeps empty sounds out of the voices, and a silent matchWon does not cut off
    // roundEnd.
    if (sound.empty()) return;
    // The winner's fanfare is the end of that round; the plain end gives way.
    if (cue == SoundCue::matchWon)
        for (Voice& voice : voices_)
            if (voice.sound != nullptr && voice.cue == SoundCue::roundEnd) voice.sound = nullptr;
    // Takes the first free voice, or if none is free the one with the lowest startedAs, so a ninth
    // cue replaces the oldest.
    Voice* chosen = &voices_[0];
    for (Voice& voice : voices_) {
        if (voice.sound == nullptr) {
            chosen = &voice;
            break;
        }
        if (voice.startedAs < chosen->startedAs) chosen = &voice;
    }
    *chosen = Voice{&sound, 0, ++started_, cue};
}

void CueMixer::mix(int16_t* out, int32_t frames, int32_t channels) {
    const uint32_t head = head_.load(std::memory_order_acquire);
    uint32_t tail = tail_.load(std::memory_order_relaxed);
    for (; tail != head; ++tail) {
        const uint8_t command = ring_[tail % kRingSize];
        // Silence frees only voices started before it; cues posted after it still play.
        if (command == kSilenceCommand) {
            for (Voice& voice : voices_) voice.sound = nullptr;
        } else if (command < kSoundCueCount) {
            start(static_cast<SoundCue>(command));
        }
    }
    // Hands the slots back to push() only once their commands have been read.
    tail_.store(tail, std::memory_order_release);

    int32_t sum[kPieceFrames];
    while (frames > 0) {
        const int32_t piece = std::min(frames, kPieceFrames);
        std::fill(sum, sum + piece, 0);
        for (Voice& voice : voices_) {
            if (voice.sound == nullptr) continue;
            const size_t count = std::min(static_cast<size_t>(piece), voice.sound->size() - voice.at);
            const int16_t* samples = voice.sound->data() + voice.at;
            for (size_t i = 0; i < count; ++i) sum[i] += samples[i];
            voice.at += count;
            // Freed at its last sample, so a playing voice always has samples left.
            if (voice.at == voice.sound->size()) voice.sound = nullptr;
        }
        for (int32_t i = 0; i < piece; ++i) {
            // Eight 16-bit voices cannot overflow the 32-bit sum, so limiting waits until here:
            // 30000 + 10000 becomes 32767.
            const int16_t sample = static_cast<int16_t>(std::clamp(sum[i], -32768, 32767));
            for (int32_t channel = 0; channel < channels; ++channel) *out++ = sample;
        }
        frames -= piece;
    }
}

int32_t CueMixer::voicesPlaying() const {
    return static_cast<int32_t>(
        std::count_if(std::begin(voices_), std::end(voices_), [](const Voice& voice) { return voice.sound != nullptr; }));
}

}  // namespace platform
