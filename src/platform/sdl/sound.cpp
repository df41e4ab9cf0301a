// The closing sound: a WAV file played to its end on a device of its own.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "platform/platform.h"
#include "platform/sdl/sdl_handles.h"
#include "platform/wav_reader.h"

namespace {

// Every soundStop ends the sound that is playing at that moment.
std::atomic<uint64_t> s_stopCount{0};

constexpr auto kPollInterval = std::chrono::milliseconds(5);
// Room for the device to start up and for the scheduler.
constexpr auto kTimeoutMargin = std::chrono::milliseconds(1000);

SDL_AudioSpec audioFormatOf(const platform::WavSound& sound) {
    SDL_AudioSpec wanted = {};
    wanted.freq = sound.sampleRate;
    wanted.format = sound.bitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
    wanted.channels = static_cast<Uint8>(sound.channels);
    // At most about 50 ms of sound per device buffer, whatever the rate:
    // closing the device waits for the buffer being played, and at a low
    // rate a fixed 2048 samples would hold the quit for many seconds.
    Uint16 samples = 2048;
    while (samples > 16 && int64_t(samples) * 1000 > int64_t(sound.sampleRate) * 50) samples /= 2;
    wanted.samples = samples;
    wanted.callback = nullptr;  // queued, not pulled
    return wanted;
}

}  // namespace

namespace platform {

void soundPlaySync(const char* fileName, int32_t limitMilliseconds, bool (*stopEarly)()) {
    const uint64_t stopsBefore = s_stopCount.load();
    const WavSound sound = wavLoad(fileName);
    if (sound.empty()) return;

    sdl::Subsystem audio(SDL_INIT_AUDIO);
    if (!audio) return;
    const SDL_AudioSpec wanted = audioFormatOf(sound);
    SDL_AudioSpec obtained = {};
    // No changes allowed: SDL converts the file's format to the device's.
    sdl::AudioDevice device(SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0));
    if (!device) return;
    if (SDL_QueueAudio(device.get(), sound.samples.data(), static_cast<Uint32>(sound.samples.size())) != 0) return;

    using Clock = std::chrono::steady_clock;
    const auto length = std::chrono::milliseconds(sound.durationMilliseconds());
    // The device's own buffer still plays after the queue has run dry.
    const auto deviceBuffer = std::chrono::milliseconds(
        obtained.freq > 0 ? static_cast<int64_t>(obtained.samples) * 1000 / obtained.freq : 0);
    auto giveUp = Clock::now() + length + deviceBuffer + kTimeoutMargin;
    if (limitMilliseconds >= 0) giveUp = std::min(giveUp, Clock::now() + std::chrono::milliseconds(limitMilliseconds));
    // Once stopped, stopped for good: the caller's question is not asked again.
    bool stopDecided = false;
    const auto stopped = [&stopDecided, stopsBefore, stopEarly] {
        if (!stopDecided) stopDecided = s_stopCount.load() != stopsBefore || (stopEarly != nullptr && stopEarly());
        return stopDecided;
    };

    SDL_PauseAudioDevice(device.get(), 0);
    while (SDL_GetQueuedAudioSize(device.get()) > 0 && Clock::now() < giveUp && !stopped()) {
        std::this_thread::sleep_for(kPollInterval);
    }
    const auto drained = Clock::now() + deviceBuffer;
    while (Clock::now() < drained && Clock::now() < giveUp && !stopped()) std::this_thread::sleep_for(kPollInterval);
    SDL_ClearQueuedAudio(device.get());
}

void soundStop() { s_stopCount.fetch_add(1); }

}  // namespace platform
