// Counters of the statistics (totals, games, victories, escapes): they stop
// at the ends of their 32-bit range instead of wrapping round, so a long
// evening, or a save from elsewhere, never turns a count negative.
#pragma once

#include <cstdint>
#include <limits>

inline int32_t addToCount(int32_t count, int32_t amount) {
    const int64_t sum = int64_t{count} + amount;
    if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(sum);
}
