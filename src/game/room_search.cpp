#include "game/room_search.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace {

constexpr int32_t kWidth = 800;
constexpr int32_t kHeight = 600;
constexpr uint8_t kBlockedMark = 0xFF;
constexpr size_t kMaxBlocks = 1024;

// Scratch shared by every search (the frame thread runs one at a time): one
// word a lattice place, the search's generation above the start it was
// reached from (or kBlockedMark), so nothing is cleared between searches
// and one read tells both. The places of one lattice lie side by side, so
// a flood stays in a small stretch of memory.
struct Scratch {
    std::vector<uint32_t> mark = std::vector<uint32_t>(static_cast<size_t>(kWidth + 1) * (kHeight + 1), 0);
    std::vector<int32_t> queue;  // pixel: y * kWidth + x
    std::vector<int32_t> places;
    std::vector<int32_t> steps;
    uint32_t generation = 0;

    void next() {
        if (++generation == (1u << 24)) {
            // Every 2^24 searches the marks start over.
            std::fill(mark.begin(), mark.end(), 0);
            generation = 1;
        }
    }
    bool current(size_t at) const { return mark[at] >> 8 == generation; }
    uint8_t origin(size_t at) const { return static_cast<uint8_t>(mark[at]); }
    void set(size_t at, uint8_t from) { mark[at] = generation << 8 | from; }
};

Scratch& scratch() {
    static Scratch s;
    return s;
}

// The pixels a move may start from: the edge lines and beyond are no room.
bool inField(int32_t x, int32_t y) { return x >= 2 && x <= kWidth - 2 && y >= 2 && y <= kHeight - 2; }

int findRoot(int (&parent)[kMaxRoomStarts], int i) {
    while (parent[i] != i) i = parent[i];
    return i;
}

int32_t floorDiv(int32_t value, int32_t by) { return value >= 0 ? value / by : -((-value + by - 1) / by); }

}  // namespace

void RoomSearch::block(int32_t x, int32_t y) {
    if (!inField(x, y) || blockCount_ >= kMaxBlocks) return;
    blocks_[blockCount_++] = {x, y};
}

RoomResult RoomSearch::search(const RoomStart (&starts)[kMaxRoomStarts], int32_t budget) {
    Scratch& s = scratch();
    s.next();
    if (budget < 1) budget = 1;
    if (budget > (1 << 20)) budget = 1 << 20;
    // Every place found is queued once, at most twice the budget of them.
    const size_t queueSize = 2 * static_cast<size_t>(budget) + 4;
    if (s.queue.size() < queueSize) {
        s.queue.resize(queueSize);
        s.places.resize(queueSize);
        s.steps.resize(queueSize);
    }
    RoomResult result;

    // The lattice of the starts: every step-th column and row through them.
    int32_t originX = -1;
    int32_t originY = -1;
    for (const RoomStart& start : starts) {
        if (start.used && inField(start.x, start.y)) {
            originX = start.x % step_;
            originY = start.y % step_;
            break;
        }
    }
    if (originX < 0) {
        blockCount_ = 0;
        return result;
    }
    const int32_t columns = (kWidth - originX + step_ - 1) / step_ + 1;
    auto placeOf = [&](int32_t x, int32_t y) {
        return static_cast<size_t>((y - originY) / step_) * static_cast<size_t>(columns) +
               static_cast<size_t>((x - originX) / step_);
    };
    auto isFree = [&](int32_t x, int32_t y) { return field_[static_cast<ptrdiff_t>(y) * pitch_ + x] == 0; };

    // A painted-to-be pixel closes the places on both sides of it along
    // the lattice line it lies on; one off every lattice line is never run over.
    for (size_t i = 0; i < blockCount_; ++i) {
        const int32_t bx = blocks_[i].x;
        const int32_t by = blocks_[i].y;
        const bool onColumn = (bx - originX) % step_ == 0;
        const bool onRow = (by - originY) % step_ == 0;
        if (!onColumn && !onRow) continue;
        const int32_t cx = originX + floorDiv(bx - originX, step_) * step_;
        const int32_t cy = originY + floorDiv(by - originY, step_) * step_;
        const int32_t xs[2] = {cx, onColumn ? cx : cx + step_};
        const int32_t ys[2] = {cy, onRow ? cy : cy + step_};
        for (const int32_t px : xs)
            for (const int32_t py : ys)
                if (inField(px, py)) s.set(placeOf(px, py), kBlockedMark);
    }
    blockCount_ = 0;

    int parent[kMaxRoomStarts] = {0, 1, 2};
    int32_t count[kMaxRoomStarts] = {};
    size_t head = 0;
    size_t tail = 0;
    for (int i = 0; i < kMaxRoomStarts; ++i) {
        const RoomStart& start = starts[i];
        if (!start.used || !inField(start.x, start.y) || !isFree(start.x, start.y)) continue;
        if (start.x % step_ != originX || start.y % step_ != originY) continue;
        const size_t at = placeOf(start.x, start.y);
        if (s.current(at)) {
            // Two options onto one place share their region.
            if (s.origin(at) != kBlockedMark) parent[findRoot(parent, i)] = findRoot(parent, s.origin(at));
            continue;
        }
        s.set(at, static_cast<uint8_t>(i));
        s.queue[tail] = start.y * kWidth + start.x;
        s.places[tail] = static_cast<int32_t>(at);
        s.steps[tail] = 0;
        ++tail;
        ++count[i];
    }

    constexpr int32_t kStepX[4] = {0, 1, 0, -1};
    constexpr int32_t kStepY[4] = {-1, 0, 1, 0};
    // Neighbouring places, in the order of kStepX.
    const int32_t placeStep[4] = {-columns, 1, columns, -1};
    // Each region may take budget places, all of them together twice that:
    // a closed room beside an open one is still seen to close.
    auto regionCount = [&](int root) {
        int32_t total = 0;
        for (int j = 0; j < kMaxRoomStarts; ++j)
            if (findRoot(parent, j) == root) total += count[j];
        return total;
    };
    bool rootOpen[kMaxRoomStarts] = {};
    const int32_t totalBudget = 2 * budget;
    int32_t visited = static_cast<int32_t>(tail);
    while (head < tail && visited < totalBudget) {
        const int32_t x = s.queue[head] % kWidth;
        const int32_t y = s.queue[head] / kWidth;
        const int32_t place = s.places[head];
        const int32_t steps = s.steps[head];
        ++head;
        const int from = s.origin(static_cast<size_t>(place));
        const int fromRoot = findRoot(parent, from);
        if (rootOpen[fromRoot]) continue;
        if (regionCount(fromRoot) >= budget) {
            rootOpen[fromRoot] = true;
            continue;
        }
        if (outsideWall(x, y)) {
            // Out through a gap: the margin leads to the edge, so the way out
            // is all this place needs to tell; it is not flooded further.
            if (result.exitSteps[from] < 0) result.exitSteps[from] = steps;
            continue;
        }
        for (int d = 0; d < 4 && visited < totalBudget; ++d) {
            const int32_t nx = x + step_ * kStepX[d];
            const int32_t ny = y + step_ * kStepY[d];
            // The pixels between lie on the field when both ends do.
            if (!inField(nx, ny)) continue;
            const size_t next = static_cast<size_t>(place + placeStep[d]);
            // A place this start's flood already holds needs no second look.
            const bool seen = s.current(next);
            if (seen && s.origin(next) == from) continue;
            if (seen && s.origin(next) == kBlockedMark) continue;
            bool open = true;
            for (int32_t k = 1; k <= step_ && open; ++k) open = isFree(x + k * kStepX[d], y + k * kStepY[d]);
            if (!open) continue;
            if (seen) {
                // Two floods meet: their starts share a region.
                const int a = findRoot(parent, from);
                const int b = findRoot(parent, s.origin(next));
                if (a != b) {
                    parent[a] = b;
                    rootOpen[b] = rootOpen[b] || rootOpen[a];
                }
                continue;
            }
            s.set(next, static_cast<uint8_t>(from));
            s.queue[tail] = ny * kWidth + nx;
            s.places[tail] = static_cast<int32_t>(next);
            s.steps[tail] = steps + 1;
            ++tail;
            ++count[from];
            ++visited;
        }
    }

    // What is still queued was found but not yet spread from: its region
    // goes on beyond what the budget let the flood see.
    for (size_t i = head; i < tail; ++i) {
        rootOpen[findRoot(parent, s.origin(static_cast<size_t>(s.places[i])))] = true;
    }
    // A way out leads to the whole margin round the arena.
    for (int i = 0; i < kMaxRoomStarts; ++i)
        if (result.exitSteps[i] >= 0) rootOpen[findRoot(parent, i)] = true;
    for (int i = 0; i < kMaxRoomStarts; ++i) {
        if (!starts[i].used) continue;
        const int root = findRoot(parent, i);
        for (int j = 0; j < kMaxRoomStarts; ++j)
            if (findRoot(parent, j) == root) result.room[i] += count[j];
        result.open[i] = rootOpen[root];
    }
    return result;
}
