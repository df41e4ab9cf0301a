// The 256-colour palette and the loader that takes it from a BMP file.
#pragma once

#include <cstdint>

struct PaletteEntry {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    uint8_t flags;
};

struct Palette {
    PaletteEntry entries[256];
};

// Builds a palette from fileName's colour table, byte for byte as the game
// always has (raw bytes from offset 54, the first n entries swapped to RGB),
// over the built-in default palette. fileName may be nullptr. A missing file,
// or one shorter than its headers, gives the default palette; nullptr only
// when there is no memory for it.
Palette* loadPalette(const char* fileName);

// The entry nearest to the colour (squared distance; lowest index on ties).
uint8_t nearestPaletteIndex(const Palette& palette, uint8_t red, uint8_t green, uint8_t blue);
