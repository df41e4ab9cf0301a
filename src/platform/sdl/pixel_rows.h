// The per-pixel loops of the present: one frame row looked up in the
// palette, and a looked-up row spread over the output columns of an
// enlargement. Both use wide vector forms where the CPU has them.
#pragma once

#include <cstdint>
#include <vector>

namespace sdl {

// The palette in screen pixels, and the same colours split into their four
// bytes, so a vector unit can look up many pixels at once.
struct ScreenColours {
    alignas(64) uint8_t planes[4][256];
    uint32_t colours[256];
};
void splitColours(ScreenColours& colours);

// out[x] = colours[in[x]] for count pixels. With stream, the wide form
// writes past the caches where out is aligned for it (for the screen's pixels,
// which this process does not read again).
void lookUpRow(const uint8_t* in, int32_t count, const ScreenColours& colours, uint32_t* __restrict out,
               bool stream = false);

// Which frame column each output column of an enlargement shows, planned
// once per output width. Output columns go in blocks of eight; an
// enlargement steps at most one frame column per output column, so a block's
// columns all lie within eight frame columns of its first.
class ColumnSpread {
public:
    // Plans outputWidth columns, output column d showing frame column
    // source(d); frameWidth >= 1, outputWidth >= frameWidth.
    void plan(int32_t frameWidth, int32_t outputWidth);
    bool plannedFor(int32_t frameWidth, int32_t outputWidth) const {
        return frameWidth == frameWidth_ && outputWidth == outputWidth_;
    }

    // out[d] = row[source(d)] for every output column. row must have
    // kRowSlack readable pixels after the frame's last column. stream as for
    // lookUpRow.
    void spread(const uint32_t* row, uint32_t* __restrict out, bool stream = false) const;
    // Whether spread can stream at all (the wide form runs).
    bool streams() const;

    static constexpr int32_t kRowSlack = 8;

private:
    int32_t frameWidth_ = 0;
    int32_t outputWidth_ = 0;
    std::vector<int32_t> source_;  // per output column
    std::vector<int32_t> order_;   // per output column: source minus its block's first source
    std::vector<int32_t> start_;   // per frame column: its first output column
    bool atMostTwo_ = false;       // no frame column shown more than twice
};

// The frame column under the centre of output column d of n, for a frame
// side of size.
int32_t nearestSource(int32_t d, int32_t n, int32_t size);

// Whether the wide forms may run where the CPU has them (the default); off,
// the plain loops run, so tests and benchmarks can check and time both.
void allowWideRows(bool allowed);

}  // namespace sdl
