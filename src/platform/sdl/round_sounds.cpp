// The round sounds on SDL's audio device: the cue mixer runs in the
// device's callback, fed by the frame thread through the mixer's ring.
#include <array>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/cue_mixer.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_handles.h"
#include "platform/wav_reader.h"

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
// About 12 ms a buffer: a crash is heard in the frame it is seen.
constexpr Uint16 kBufferFrames = 512;

struct CueDevice {
    platform::CueMixer mixer;
    std::array<std::string, platform::kSoundCueCount> files;
    std::thread opener;
    sdl::Subsystem audio;
    sdl::AudioDevice device;
    // Set once the sounds are in the mixer and the device plays; only then
    // may the frame thread post.
    std::atomic<bool> ready{false};

    // A run that never reached soundCuesClose (a failed start) still waits
    // for the opener before the process goes.
    ~CueDevice() {
        if (opener.joinable()) opener.join();
    }
};

CueDevice& cueDevice() {
    static CueDevice state;
    return state;
}

// The file's sound as the mixer takes it: mono, 16 bits, at the device's
// rate. Empty when the file cannot be read or converted.
std::vector<int16_t> mixerSamples(const std::string& file) {
    const platform::WavSound sound = platform::wavLoad(file.c_str());
    if (sound.empty()) return {};
    SDL_AudioCVT convert;
    const SDL_AudioFormat format = sound.bitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
    if (SDL_BuildAudioCVT(&convert, format, static_cast<Uint8>(sound.channels), sound.sampleRate, AUDIO_S16SYS, 1,
                          kRate) < 0)
        return {};
    std::vector<uint8_t> bytes(sound.samples.size() * static_cast<size_t>(convert.len_mult));
    std::memcpy(bytes.data(), sound.samples.data(), sound.samples.size());
    convert.buf = bytes.data();
    convert.len = static_cast<int>(sound.samples.size());
    if (convert.needed != 0 && SDL_ConvertAudio(&convert) != 0) return {};
    const size_t converted = convert.needed != 0 ? static_cast<size_t>(convert.len_cvt) : sound.samples.size();
    std::vector<int16_t> samples(converted / sizeof(int16_t));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(int16_t));
    return samples;
}

void mixInto(void* data, Uint8* stream, int length) {
    auto* mixer = static_cast<platform::CueMixer*>(data);
    mixer->mix(reinterpret_cast<int16_t*>(stream), length / static_cast<int>(sizeof(int16_t) * kChannels), kChannels);
}

void openDevice(CueDevice& state) {
    for (int32_t cue = 0; cue < platform::kSoundCueCount; ++cue)
        state.mixer.setSound(static_cast<platform::SoundCue>(cue), mixerSamples(state.files[static_cast<size_t>(cue)]));
    state.audio = sdl::Subsystem(SDL_INIT_AUDIO);
    if (!state.audio) return;
    SDL_AudioSpec wanted = {};
    wanted.freq = kRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = kChannels;
    wanted.samples = kBufferFrames;
    wanted.callback = mixInto;
    wanted.userdata = &state.mixer;
    // No changes allowed: SDL converts the mixer's format to the device's.
    state.device.reset(SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0));
    if (!state.device) {
        state.audio.reset();
        return;
    }
    SDL_PauseAudioDevice(state.device.get(), 0);
    state.ready.store(true, std::memory_order_release);
}

}  // namespace

namespace platform {

void soundCuesOpen(const char* const fileNames[kSoundCueCount]) {
    CueDevice& state = cueDevice();
    if (state.opener.joinable() || state.device) return;
    for (size_t cue = 0; cue < state.files.size(); ++cue) state.files[cue] = fileNames[cue] != nullptr ? fileNames[cue] : "";
    state.opener = std::thread([&state] {
        openDevice(state);
        // SDL keeps its error text per thread; a thread it did not make must
        // hand that back itself.
        SDL_TLSCleanup();
    });
}

void soundCuePost(SoundCue cue) {
    CueDevice& state = cueDevice();
    if (state.ready.load(std::memory_order_acquire)) state.mixer.post(cue);
}

void soundCuesSilence() {
    CueDevice& state = cueDevice();
    if (state.ready.load(std::memory_order_acquire)) state.mixer.postSilence();
}

void soundCuesClose() {
    CueDevice& state = cueDevice();
    if (state.opener.joinable()) state.opener.join();
    state.ready.store(false);
    // Waits for a callback that is running to return.
    state.device.reset();
    state.audio.reset();
}

}  // namespace platform
