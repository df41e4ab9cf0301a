#include <cstring>

#include "video/display.h"

// Every byte of every row, the unseen bytes beyond width included.
void Display::clear() {
    if (backBuffer == nullptr || height <= 0 || pitch <= 0) return;
    std::memset(backBuffer, 0, static_cast<size_t>(height) * static_cast<size_t>(pitch));
    markAllDrawn();
}
