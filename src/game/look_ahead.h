// How far the HARD and MASTER computer players look: the room each choice
// leaves, the other cycles' coming trails, and gaps in the wall to escape by.
#pragma once

#include <cstdint>

struct AheadTuning {
    int32_t roomBudget;      // pixels one decision's room flood may visit
    int32_t predictFrames;   // frames of another cycle's straight run counted as painted
    bool seekExits;          // steer for gaps in the wall and out through them
    int32_t gapReach;        // farthest gap (steps round the head) worth steering for
};

extern const AheadTuning kHardTuning;
extern const AheadTuning kMasterTuning;
