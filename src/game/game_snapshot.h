// Everything of the game a round can change, put aside and brought back, so
// that watching a replay leaves the game exactly as it was.
#pragma once

#include <cstdint>
#include <vector>

#include "effects/explosion.h"
#include "game/player.h"
#include "game/record_image.h"
#include "input/key_state.h"

class GameSnapshot {
public:
    uint8_t seats[kSeatCount][kRecordImageSize] = {};
    int32_t counters[4] = {};
    uint32_t randomState = 0;
    int32_t explosionSeed = 0;
    int32_t speed = 0;
    int32_t waitStates = 0;
    int32_t screen = 0;
    int32_t playEnabled = 0;
    KeyHandler handler = nullptr;
    Explosion* explosions[kSeatCount] = {};  // held here, their slots empty meanwhile
    std::vector<uint8_t> field;

    // Takes the state and empties the explosion slots.
    void take();
    // Puts every piece back; explosions made meanwhile are destroyed.
    void restore();
};
