#include "round_sounds.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

constexpr double kPi = 3.14159265358979323846;

// A sound being built, in seconds and in the range -1 to 1 before scaling.
struct Track {
    int rate;
    std::vector<double> samples;

    Track(int sampleRate, double seconds) : rate(sampleRate), samples(size_t(seconds * sampleRate), 0.0) {}

    // A tone with a few harmonics (their weights), a short attack and an
    // exponential decay with the time constant tau.
    void tone(double start, double seconds, double frequency, std::initializer_list<double> harmonics, double tau,
              double level) {
        const size_t first = size_t(start * rate);
        const size_t count = std::min(size_t(seconds * rate), samples.size() - std::min(first, samples.size()));
        for (size_t i = 0; i < count; ++i) {
            const double t = double(i) / rate;
            const double attack = std::min(1.0, t / 0.004);
            // The last 10 ms fade to nothing, so no tone ends in a click.
            const double release = std::min(1.0, (seconds - t) / 0.01);
            double v = 0;
            int n = 1;
            for (double weight : harmonics) v += weight * std::sin(2 * kPi * frequency * n++ * t);
            samples[first + i] += level * attack * release * std::exp(-t / tau) * v;
        }
    }

    // Peak at half the full scale.
    std::vector<int16_t> finished() const {
        double peak = 1e-9;
        for (double v : samples) peak = std::max(peak, std::fabs(v));
        std::vector<int16_t> out(samples.size());
        for (size_t i = 0; i < samples.size(); ++i) out[i] = int16_t(std::lround(samples[i] / peak * 0.5 * 32767));
        return out;
    }
};

// The same noise on every run: a plain linear congruential generator.
struct Noise {
    uint32_t state = 12345;
    double next() {
        state = state * 1664525u + 1013904223u;
        return double(state >> 8) / double(1u << 23) - 1.0;
    }
};

}  // namespace

std::vector<int16_t> synthesiseGetReady(int sampleRate) {
    // Three ticks a third of a second apart, and the start an octave higher
    // just as the cycles set off, one second after the names show.
    Track track(sampleRate, 1.2);
    for (int tick = 0; tick < 3; ++tick) track.tone(tick / 3.0, 0.09, 587.33, {1.0, 0.25}, 0.04, 0.8);
    track.tone(0.99, 0.2, 1174.66, {1.0, 0.3, 0.1}, 0.08, 1.0);
    return track.finished();
}

std::vector<int16_t> synthesiseCrash(int sampleRate) {
    // A burst of noise that darkens as it dies, over a low thump falling in pitch.
    Track track(sampleRate, 0.6);
    Noise noise;
    double low = 0;
    double thumpPhase = 0;
    for (size_t i = 0; i < track.samples.size(); ++i) {
        const double t = double(i) / sampleRate;
        const double cutoff = 300.0 + 5000.0 * std::exp(-t / 0.06);
        low += (1.0 - std::exp(-2 * kPi * cutoff / sampleRate)) * (noise.next() - low);
        thumpPhase += 2 * kPi * (45.0 + 70.0 * std::exp(-t / 0.05)) / sampleRate;
        const double attack = std::min(1.0, t / 0.002);
        const double fade = std::min(1.0, (0.6 - t) / 0.05);
        track.samples[i] = attack * fade * (0.9 * low * std::exp(-t / 0.13) + 0.7 * std::sin(thumpPhase) * std::exp(-t / 0.12));
    }
    return track.finished();
}

std::vector<int16_t> synthesiseEscape(int sampleRate) {
    // A bright glide up three octaves and away, with a fifth above it.
    Track track(sampleRate, 0.55);
    double phase = 0;
    for (size_t i = 0; i < track.samples.size(); ++i) {
        const double t = double(i) / sampleRate;
        const double frequency = 220.0 * std::pow(8.0, std::min(t / 0.4, 1.0)) * (1.0 + 0.015 * std::sin(2 * kPi * 14 * t));
        phase += 2 * kPi * frequency / sampleRate;
        const double attack = std::min(1.0, t / 0.01);
        const double fade = std::clamp((0.55 - t) / 0.2, 0.0, 1.0);
        track.samples[i] = attack * fade * (std::sin(phase) + 0.35 * std::sin(1.5 * phase) + 0.15 * std::sin(3 * phase));
    }
    return track.finished();
}

std::vector<int16_t> synthesiseRoundEnd(int sampleRate) {
    // Two bells, up a fourth: the round is closed.
    Track track(sampleRate, 1.0);
    track.tone(0.0, 0.8, 783.99, {1.0, 0.5, 0.0, 0.25}, 0.22, 0.8);
    track.tone(0.2, 0.8, 1046.50, {1.0, 0.5, 0.0, 0.25}, 0.3, 1.0);
    return track.finished();
}

std::vector<int16_t> synthesiseMatchWon(int sampleRate) {
    // A rising arpeggio into a held major chord with a slow vibrato-free
    // swell: the brass of a small fanfare, built from odd harmonics.
    Track track(sampleRate, 2.0);
    const double notes[] = {523.25, 659.25, 783.99, 1046.50};
    for (int n = 0; n < 4; ++n) track.tone(n * 0.12, 0.16, notes[n], {1.0, 0.0, 0.33, 0.0, 0.2}, 0.2, 0.8);
    for (double note : notes) track.tone(0.5, 1.5, note, {1.0, 0.0, 0.33, 0.0, 0.2}, 0.7, 0.45);
    return track.finished();
}
