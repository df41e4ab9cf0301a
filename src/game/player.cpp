/*
 * Sets up, copies and turns a seat's player. Turning changes the direction and both turn counters
 * together, with wrapping arithmetic, while copying leaves those counters alone. g_players holds
 * pointers that start out null and must be filled before the seats are used.
 */
#include "game/player.h"

#include <cstring>

#include "effects/wrap.h"
#include "video/display.h"
#include "video/seat_colours.h"

Player* g_players[kSeatCount];
Player g_editPlayer;

Player::Player(uint8_t* buffer, int32_t pitch, int32_t minimumClearance)
    : noise(8), hasteChance(800), backBuffer(buffer), backBufferPitch(pitch), clearance(minimumClearance) {}

// The reset of noise and hasteChance lies outside the self-assignment test, so even copying a
// player onto itself restores those two.
Player& Player::operator=(const Player& source) {
    if (this != &source) {
        std::memcpy(name, source.name, sizeof name);
        x = source.x;
        y = source.y;
        leftKey = source.leftKey;
        rightKey = source.rightKey;
        direction = source.direction;
        spare0 = source.spare0;
        totalScore = source.totalScore;
        victories = source.victories;
        escapes = source.escapes;
        games = source.games;
        roundScore = source.roundScore;
        active = source.active;
        alive = source.alive;
        color = source.color;
        spareByte = source.spareByte;
        level = source.level;
        steering = source.steering;
        probeEndX = source.probeEndX;
        probeEndY = source.probeEndY;
        backBuffer = source.backBuffer;
        spare1 = source.spare1;
        backBufferPitch = source.backBufferPitch;
        spare2 = source.spare2;
        clearance = source.clearance;
        hasteCooldown = source.hasteCooldown;
        human = source.human;
    }
    // Cancelling the dialog also returns the computer player to its defaults.
    noise = 8;
    hasteChance = 800;
    // Links, turn counters, escaped, spare3 and spare4 stay the target's.
    return *this;
}

uint8_t Player::shownColor() const {
    // Falls back to the default palette while there is no display.
    return visibleSeatColour(g_display != nullptr ? g_display->shownPalette() : defaultPalette(), color);
}

// Directions run from 0 to 3: a left turn from 0 gives -1 and becomes 3. Each turn raises one
// counter and lowers the other, so from zero they stay opposites.
void Player::turnLeft() {
    direction = wrapSub(direction, 1);
    if (direction < 0) direction = 3;
    leftTurns = wrapAdd(leftTurns, 1);
    rightTurns = wrapSub(rightTurns, 1);
}

void Player::turnRight() {
    direction = wrapAdd(direction, 1) % 4;
    rightTurns = wrapAdd(rightTurns, 1);
    leftTurns = wrapSub(leftTurns, 1);
}
