// The counts at the end of a table row (scores, games, victories, escapes).
#pragma once

#include <cstddef>
#include <cstdint>

// One count: right-aligned in width cells, after gap spaces, as "%*d" after
// that many spaces would put it.
struct CountColumn {
    int32_t value;
    int32_t gap;
    int32_t width;
};

// Appends the counts to the text in row (a terminated string in a buffer of
// size bytes). A count wider than its column is shown whole, moving the
// columns after it right, wherever the row still fits in rowWidth cells;
// where it would not, the widest such counts are shown as ">9999999" (or
// "<-999999") until it does.
void appendCounts(char* row, size_t size, const CountColumn* columns, int count, int32_t rowWidth);
