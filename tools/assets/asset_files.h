// Writers for the generated files: 8-bit BMP and 16-bit PCM WAV.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "palette_design.h"

// An uncompressed 8-bit BMP, bottom-up, with the whole palette as its table.
bool writeBmp8(const std::string& path, int width, int height, const std::vector<uint8_t>& indices,
               const PaletteTable& palette);
// A mono 16-bit PCM WAV.
bool writeWav(const std::string& path, const std::vector<int16_t>& samples, int sampleRate);
