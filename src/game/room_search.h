// How much room a cycle has: a flood of the places its head can reach from
// up to three start places at once, stopped after a budget of places. A
// cycle moves step pixels a frame and turns only between moves, so its head
// only ever stands on every step-th column and row: the flood walks that
// lattice, a move being open when the step pixels up to the next place are
// free. A gap narrower than that lattice is no way through. Regions that
// meet are one region; a region whose flood ran dry before the budget is
// closed, and a cycle in it will be trapped once it has filled it. The flood
// also notes the shortest way out of the arena, through a gap in the wall,
// and the start it leads from.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kMaxRoomStarts = 3;

struct RoomStart {
    int32_t x = 0;
    int32_t y = 0;
    bool used = false;  // false: this option is already known to be blocked
};

struct RoomResult {
    int32_t room[kMaxRoomStarts] = {};          // places of the start's region found in the flood
    bool open[kMaxRoomStarts] = {};             // the region still grew when the budget ran out
    int32_t exitSteps[kMaxRoomStarts] = {-1, -1, -1};  // moves to outside the wall; -1: no other start's way is shorter
};

class RoomSearch {
public:
    // The field to search: 800 x 600 pixels at pitch bytes a row; 0 is free.
    // step: the pixels of one move (1 to 9).
    RoomSearch(const uint8_t* field, int32_t pitch, int32_t step)
        : field_(field), pitch_(pitch), step_(step < 1 ? 1 : step > 9 ? 9 : step) {}

    // Pixels the flood must treat as painted although they are free now (a
    // cycle's coming trail), up to 1024 of them; off-field pixels are ignored.
    void block(int32_t x, int32_t y);
    // The starts must lie on one lattice (the head's place plus a move).
    RoomResult search(const RoomStart (&starts)[kMaxRoomStarts], int32_t budget);

    // Whether (x, y) lies outside the arena wall, in the margin that leads
    // to the screen's edge.
    static bool outsideWall(int32_t x, int32_t y) { return x < 30 || x > 770 || y < 30 || y > 570; }

private:
    const uint8_t* field_;
    int32_t pitch_;
    int32_t step_;
    struct Pixel {
        int32_t x;
        int32_t y;
    };
    Pixel blocks_[1024] = {};
    size_t blockCount_ = 0;
};
