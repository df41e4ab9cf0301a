// The 148-byte record image of a seat: the save-file format. Written and read
// field by field, little-endian, never as the struct's memory.
#pragma once

#include <cstddef>
#include <cstdint>

class Player;

constexpr size_t kRecordImageSize = 148;

// Links and backBuffer are written as 0, backBufferPitch as held; the bytes
// that were padding hold the level and the steering (0 on any older file).
void writeRecordImage(const Player& player, uint8_t image[kRecordImageSize]);
// Takes the first size bytes (at most 148) of image into player; the fields
// beyond keep their values. The links, backBuffer and backBufferPitch are
// never taken. The name's last byte is forced to 0.
void readRecordImage(Player& player, const uint8_t* image, size_t size);
