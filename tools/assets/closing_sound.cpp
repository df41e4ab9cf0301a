#include "closing_sound.h"

#include <algorithm>
#include <cmath>

std::vector<int16_t> synthesiseClosingSound(int sampleRate) {
    const double pi = 3.14159265358979323846;
    const double toneSeconds = 0.55, totalSeconds = 1.6;
    const size_t total = size_t(totalSeconds * sampleRate);
    std::vector<double> dry(total, 0.0);

    // An exponential glide from 880 Hz down two octaves; a little of the
    // second and third harmonic gives it the edge of an engine winding down.
    double phase = 0;
    const size_t toneSamples = size_t(toneSeconds * sampleRate);
    for (size_t i = 0; i < toneSamples; ++i) {
        const double t = double(i) / sampleRate;
        const double frequency = 880.0 * std::pow(0.25, t / toneSeconds);
        phase += 2 * pi * frequency / sampleRate;
        const double attack = std::min(1.0, t / 0.01);
        const double decay = std::pow(1.0 - t / toneSeconds, 1.5);
        dry[i] = attack * decay * (std::sin(phase) + 0.30 * std::sin(2 * phase) + 0.12 * std::sin(3 * phase));
    }

    // Echoes: a feedback delay of 170 ms, each repeat softer and duller.
    std::vector<double> wet(total, 0.0);
    const size_t delay = size_t(0.17 * sampleRate);
    double low = 0;
    for (size_t i = 0; i < total; ++i) {
        double fed = i >= delay ? wet[i - delay] : 0.0;
        low += 0.35 * (fed - low);  // one-pole low-pass in the loop
        wet[i] = dry[i] + 0.52 * low;
    }

    std::vector<int16_t> samples(total);
    double peak = 1e-9;
    for (double v : wet) peak = std::max(peak, std::fabs(v));
    for (size_t i = 0; i < total; ++i) {
        const double t = double(i) / sampleRate;
        const double fadeOut = t > totalSeconds - 0.25 ? (totalSeconds - t) / 0.25 : 1.0;
        samples[i] = int16_t(std::lround(wet[i] / peak * 0.7 * fadeOut * 32767));
    }
    return samples;
}
