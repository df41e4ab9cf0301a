// One seat: name, keys, colour, control, its cycle in a round, its
// statistics and the working values of the computer player.
#pragma once

#include <cstdint>

#include "video/list_node.h"

struct AheadTuning;  // game/look_ahead.h

class Player : public ListNode {
public:
    char name[20] = {};
    int32_t x = 0;
    int32_t y = 0;
    int32_t leftKey = 0;
    int32_t rightKey = 0;
    int32_t rightTurns = 0;
    int32_t leftTurns = 0;
    int32_t direction = 0;
    int32_t spare0 = 0;
    int32_t totalScore = 0;
    int32_t victories = 0;
    int32_t escapes = 0;
    int32_t games = 0;
    int32_t roundScore = 0;
    int32_t active = 0;
    int32_t alive = 0;
    int32_t escaped = 0;
    uint8_t color = 0;
    uint8_t spareByte = 0;
    // The two bytes after spareByte were padding, always written as zero, so
    // a zero in either means what the game did before they had a use.
    uint8_t level = 0;     // computer level, see game/computer_level.h
    uint8_t steering = 0;  // how a human seat steers, see game/computer_level.h
    int32_t probeEndX = 0;
    int32_t probeEndY = 0;
    int32_t spare3 = 0;
    int32_t spare4 = 0;
    int32_t noise = 0;
    int32_t hasteChance = 0;
    uint8_t* backBuffer = nullptr;
    int32_t spare1 = 0;
    int32_t backBufferPitch = 0;
    int32_t spare2 = 0;
    int32_t clearance = 0;
    int32_t hasteCooldown = 0;
    int32_t human = 0;

    // Every field zero (the dialog's backup record).
    Player() = default;
    // A seat: new seats start with noise 8, hasteChance 800, turn counters 0.
    Player(uint8_t* backBuffer, int32_t backBufferPitch, int32_t clearance);
    Player(const Player&) = delete;
    // The dialog's seat copy: selected fields, see player.cpp.
    Player& operator=(const Player& source);

    void turnLeft();
    void turnRight();
    // The colour the seat's trail, explosion, name and colour sample are
    // drawn in: color itself, unless it is too dark to see on the field in
    // the display's palette (colour 0, the free background, above all: only a
    // save file can bring such colours); then 250. color itself is kept, so
    // a save written back holds what it was loaded with.
    uint8_t shownColor() const;

    // Computer player (computer_player.cpp): think is the NORMAL level's
    // decision; decide takes the seat's own level (computer_levels.cpp),
    // speed being the pixels every cycle moves this frame.
    void decide(int32_t speed);
    void think();
    // think's rule with other look lengths (beyond clearance); a misjudged
    // decision reads its left and right first looks the wrong way round.
    void thinkWithLooks(int32_t firstExtra, int32_t secondExtra, bool misjudged);
    void thinkEasy();
    void thinkAhead(const AheadTuning& tuning, int32_t speed);
    // The one-key seat's press: a quarter turn to the side that looks safer.
    void turnSafer(int32_t speed);
    void mutate();
    int32_t evaluateStraight(int32_t length);
    int32_t evaluateLeft(int32_t length);
    int32_t evaluateRight(int32_t length);
    int32_t surroundings();
    int32_t freeRun(int32_t length, int32_t direction);
    int32_t freeRun(int32_t length, int32_t direction, int32_t startX, int32_t startY);
};

constexpr int kSeatCount = 10;

extern Player* g_players[kSeatCount];
extern Player g_editPlayer;
