// The computer player: scores straight on, left and right by counting free
// pixels along straight probes of the back buffer, adds a random bonus and
// decides by a fixed rule. Seat records come from save files, so every sum
// wraps around in 32 bits instead of overflowing, and probe lengths are
// clamped in 64 bits so no value can make a probe leave the buffer.
#include <cstddef>
#include <cstdint>
#include <utility>

#include "effects/random.h"
#include "effects/wrap.h"
#include "game/player.h"

namespace {

// Look lengths, all measured from the seat's clearance.
constexpr int32_t kFirstLook = 15;
constexpr int32_t kSecondLook = 30;
constexpr int32_t kSideProbe = 7;
constexpr int32_t kAlongProbe = 2;

constexpr int32_t kHasteCooldown = 20;

// r x amplitude / 32767 with the product wrapping in 32 bits.
int32_t randomBonus(int32_t amplitude) {
    return wrapMul(g_random.draw(), amplitude) / 32767;
}

}  // namespace

int32_t Player::freeRun(int32_t length, int32_t probeDirection) {
    return freeRun(length, probeDirection, x, y);
}

int32_t Player::freeRun(int32_t length, int32_t probeDirection, int32_t startX, int32_t startY) {
    probeEndX = startX;
    probeEndY = startY;
    // The fixed bounds of the 800 x 600 field: a start on an edge line or
    // beyond it counts as one free pixel.
    if (startX >= 799 || startX <= 1 || startY <= 1 || startY >= 599) return 1;

    int64_t n = length;
    std::ptrdiff_t step = 0;
    switch (static_cast<uint32_t>(probeDirection)) {
    case 0:
        if (startY - n < 1) n = startY - 1;
        probeEndY = static_cast<int32_t>(startY - n);
        step = -static_cast<std::ptrdiff_t>(backBufferPitch);
        break;
    case 1:
        if (startX + n > 799) n = 799 - startX;
        probeEndX = static_cast<int32_t>(startX + n);
        step = 1;
        break;
    case 2:
        if (startY + n > 599) n = 599 - startY;
        probeEndY = static_cast<int32_t>(startY + n);
        step = backBufferPitch;
        break;
    case 3:
        if (startX - n < 1) n = startX - 1;
        probeEndX = static_cast<int32_t>(startX - n);
        step = -1;
        break;
    default:
        return length;
    }
    if (n <= 0) return static_cast<int32_t>(n);

    const uint8_t* pixel = backBuffer + static_cast<std::ptrdiff_t>(startY) * backBufferPitch + startX;
    for (int64_t i = 0; i < n; ++i, pixel += step) {
        if (*pixel != 0) return static_cast<int32_t>(i);
    }
    return static_cast<int32_t>(n);
}

int32_t Player::surroundings() {
    // All six probes start from where the caller's probe ended.
    const int32_t px = probeEndX;
    const int32_t py = probeEndY;
    const int32_t side = wrapAdd(clearance, kSideProbe);
    const int32_t along = wrapAdd(clearance, kAlongProbe);

    turnLeft();
    int32_t s = freeRun(side, direction, px, py);
    turnRight();
    if (s > clearance) {
        s = wrapAdd(s, freeRun(along, direction, px, py));
        turnRight();
        turnRight();
        s = wrapAdd(s, freeRun(along, direction, px, py));
        turnLeft();
        turnLeft();
    }

    turnRight();
    s = wrapAdd(s, freeRun(side, direction, px, py));
    turnLeft();
    if (s > clearance) {
        turnRight();
        turnRight();
        s = wrapAdd(s, freeRun(along, direction, px, py));
        turnLeft();
        turnLeft();
        s = wrapAdd(s, freeRun(along, direction, px, py));
    }
    return s;
}

int32_t Player::evaluateStraight(int32_t length) {
    const int32_t p = freeRun(length, direction);
    if (p < clearance) return -1;
    return wrapAdd(p, surroundings() / 4);
}

int32_t Player::evaluateRight(int32_t length) {
    turnRight();
    int32_t p = freeRun(length, direction);
    if (p > clearance) p = wrapAdd(p, surroundings() / 4);
    turnLeft();
    return p < clearance ? -1 : p;
}

int32_t Player::evaluateLeft(int32_t length) {
    turnLeft();
    int32_t p = freeRun(length, direction);
    if (p > clearance) p = wrapAdd(p, surroundings() / 4);
    turnRight();
    return p < clearance ? -1 : p;
}

void Player::think() { thinkWithLooks(kFirstLook, kSecondLook, false); }

void Player::thinkWithLooks(int32_t firstExtra, int32_t secondExtra, bool misjudged) {
    const int32_t leftBonus = randomBonus(noise);
    const int32_t rightBonus = randomBonus(noise);
    const int32_t straightBonus = randomBonus(noise);
    hasteCooldown = wrapSub(hasteCooldown, 1);

    const int32_t firstLook = wrapAdd(clearance, firstExtra);
    const int32_t straight = wrapAdd(wrapAdd(evaluateStraight(firstLook), straightBonus), 2);
    int32_t left = wrapAdd(evaluateLeft(firstLook), leftBonus);
    int32_t right = wrapAdd(evaluateRight(firstLook), rightBonus);
    // A misjudged look takes one side for the other.
    if (misjudged) std::swap(left, right);

    // Half of each turn surplus, rounded toward minus infinity, keeps a seat
    // from circling to one side for ever.
    const int32_t halfRight = rightTurns >> 1;
    const int32_t halfLeft = leftTurns >> 1;

    if (right > straight && right > wrapAdd(left, halfRight)) {
        turnRight();
        return;
    }
    if (left > straight && left > wrapAdd(right, halfLeft)) {
        turnLeft();
        return;
    }
    if (wrapSub(straight, 1) > right && wrapSub(straight, 1) > left) return;

    if (g_random.draw() < hasteChance) {
        if (hasteCooldown > 0) return;
        hasteCooldown = kHasteCooldown;
        if (right > wrapAdd(left, halfRight)) {
            turnRight();
        } else if (left > wrapAdd(right, halfLeft)) {
            turnLeft();
        } else if (g_random.draw() & 1) {
            turnLeft();
        } else {
            turnRight();
        }
        return;
    }

    if (straight > right && straight > left) return;
    // The longer look, corrected so a seat that has turned right more often
    // leans left, and the reverse.
    const int32_t secondLook = wrapAdd(clearance, secondExtra);
    const int32_t left2 = wrapAdd(evaluateLeft(secondLook), halfRight);
    const int32_t right2 = wrapAdd(evaluateRight(secondLook), halfLeft);
    if (left2 < right2) {
        turnRight();
    } else if (left2 > right2) {
        turnLeft();
    } else if (g_random.draw() & 1) {
        turnLeft();
    } else {
        turnRight();
    }
}

void Player::mutate() {
    const int32_t r = g_random.draw();
    if (r < 10922) {
        noise = wrapSub(noise, 1);
    } else if (r > 21844) {
        noise = wrapAdd(noise, 1);
    }
    hasteChance = wrapAdd(hasteChance, (g_random.draw() - 16383) / 128);
}
