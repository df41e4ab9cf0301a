// The crash explosion: blasts a hole around the crash point, throws 30
// particles outward for 25 frames and leaves every odd one behind as debris.
// It works straight on the back buffer, which is the playing field.
#include "effects/explosion.h"

#include <cstddef>

#include "effects/random.h"
#include "effects/wrap.h"
#include "video/display.h"

int32_t g_explosionSeed = 1;

namespace {

constexpr int32_t kParticleCount = 30;
constexpr int32_t kDrawnUpdates = 25;
constexpr int32_t kHoleRadius = 16;

// isInField on 64-bit coordinates, so no sum near the limits can wrap into
// the field.
bool inField(int64_t x, int64_t y) { return x > 1 && x < 799 && y > 1 && y < 599; }

}  // namespace

Explosion::Explosion(uint8_t* buffer, int32_t bufferPitch, int32_t x, int32_t y, uint8_t particleColor) {
    // Every explosion restarts the generator, so what follows a crash depends
    // only on how many crashes the run has seen.
    g_explosionSeed = wrapAdd(g_explosionSeed, 1);
    g_random.seed(static_cast<uint32_t>(g_explosionSeed));

    color = particleColor;
    backBuffer = buffer;
    centerX = x;
    pitch = bufferPitch;
    centerY = y;
    for (cursor = 0; cursor < kParticleCount; ++cursor) {
        particles[cursor] = {x, y};
        velocityX[cursor] = g_random.draw() - 16383;
        velocityY[cursor] = g_random.draw() - 16383;
    }
    age = 0;

    // Only a hole that lies wholly inside the field is blasted; this is also
    // what cuts gaps into the arena wall.
    const int64_t cx = x;
    const int64_t cy = y;
    if (inField(cx - 17, cy - 17) && inField(cx + 17, cy + 17)) {
        for (int32_t row = y - kHoleRadius; row <= y + kHoleRadius; ++row) {
            uint8_t* pixel = backBuffer + static_cast<std::ptrdiff_t>(row) * pitch + (x - kHoleRadius);
            for (int32_t column = 0; column <= 2 * kHoleRadius; ++column) pixel[column] = 0;
        }
        if (g_display != nullptr) g_display->markDrawn(y - kHoleRadius, y + kHoleRadius + 1);
    }
}

int32_t Explosion::update() {
    age = wrapAdd(age, 1);

    // A particle is only ever placed inside the field; the one exception is
    // a centre outside it, and a particle still standing there is not drawn.
    auto plot = [this](const Particle& particle, uint8_t value) {
        if (inField(particle.x, particle.y)) {
            backBuffer[static_cast<std::ptrdiff_t>(particle.y) * pitch + particle.x] = value;
            if (g_display != nullptr) g_display->markDrawn(particle.y, particle.y + 1);
        }
    };

    if (age > kDrawnUpdates) {
        for (cursor = 0; cursor < kParticleCount; cursor += 2) plot(particles[cursor], 0);
        return -1;
    }
    for (cursor = 0; cursor < kParticleCount; ++cursor) {
        Particle& particle = particles[cursor];
        plot(particle, 0);
        // Velocities are in 1/32768 pixel per frame; the shift floors.
        const int64_t nx = centerX + ((static_cast<int64_t>(velocityX[cursor]) * age) >> 15);
        const int64_t ny = centerY + ((static_cast<int64_t>(velocityY[cursor]) * age) >> 15);
        if (inField(nx, ny)) particle = {static_cast<int32_t>(nx), static_cast<int32_t>(ny)};
        plot(particle, color);
    }
    return 0;
}
