#include "screens/count_columns.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int kMostColumns = 8;
// 11 characters hold every 32-bit value.
using Digits = char[12];

// Where each count's text ends when placed as far right as its column asks
// and no closer than one space to what stands before it; returns the end of
// the last.
int32_t layOut(int32_t start, const CountColumn* columns, const Digits* texts, int count, int32_t* ends) {
    int32_t edge = start;  // the right edge of the columns as laid out
    int32_t end = start;   // the end of what has been placed
    for (int i = 0; i < count; ++i) {
        edge += columns[i].gap + columns[i].width;
        const int32_t length = static_cast<int32_t>(std::strlen(texts[i]));
        const int32_t nearest = end + 1 + length;
        end = edge > nearest ? edge : nearest;
        ends[i] = end;
    }
    return end;
}

}  // namespace

void appendCounts(char* row, size_t size, const CountColumn* columns, int count, int32_t rowWidth) {
    if (size == 0) return;
    if (count > kMostColumns) count = kMostColumns;
    Digits texts[kMostColumns];
    for (int i = 0; i < count; ++i) std::snprintf(texts[i], sizeof texts[i], "%d", columns[i].value);
    const int32_t start = static_cast<int32_t>(std::strlen(row));
    int32_t ends[kMostColumns];
    static constexpr size_t kCapLength = sizeof(">9999999") - 1;
    while (layOut(start, columns, texts, count, ends) > rowWidth) {
        // The widest count that the shorter form saves room on.
        int widest = -1;
        for (int i = 0; i < count; ++i) {
            const size_t length = std::strlen(texts[i]);
            if (length > kCapLength && static_cast<int32_t>(length) > columns[i].width &&
                (widest < 0 || length >= std::strlen(texts[widest])))
                widest = i;
        }
        if (widest < 0) break;  // the row's field cuts what is left over
        std::snprintf(texts[widest], sizeof texts[widest], "%s", columns[widest].value > 0 ? ">9999999" : "<-999999");
    }
    size_t at = static_cast<size_t>(start);
    for (int i = 0; i < count && at + 1 < size; ++i) {
        const size_t length = std::strlen(texts[i]);
        const size_t textAt = static_cast<size_t>(ends[i]) - length;
        while (at < textAt && at + 1 < size) row[at++] = ' ';
        for (size_t k = 0; k < length && at + 1 < size; ++k) row[at++] = texts[i][k];
    }
    row[at < size ? at : size - 1] = '\0';
}
