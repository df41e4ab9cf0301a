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

// Builds a palette from fileName's colour table over the built-in default
// palette. A 40-byte header with 256 colours is read byte for byte as the
// game always has (the raw 1024 bytes from offset 54, swapped to RGB); any
// other file gives the colours its header announces, read where the header
// puts them, and the default for the rest. fileName may be nullptr. A missing
// file, or one shorter than 54 bytes, gives the default palette; nullptr only
// when there is no memory for it.
Palette* loadPalette(const char* fileName);
// The built-in default palette, made once and kept for the run.
const Palette& defaultPalette();

// Whether fileName is a BMP file whose colour table loadPalette finds whole:
// false for a cut file, one that is no BMP file, or one without a table.
bool paletteFileWhole(const char* fileName);

// The entry nearest to the colour (squared distance; lowest index on ties).
uint8_t nearestPaletteIndex(const Palette& palette, uint8_t red, uint8_t green, uint8_t blue);
