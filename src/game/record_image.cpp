#include "game/record_image.h"

#include <cstring>

#include "game/player.h"

namespace {

struct IntField {
    size_t offset;
    int32_t Player::*member;
};

// Every 32-bit field that travels with the record, at its place in the image.
constexpr IntField kIntFields[] = {
    {28, &Player::x},           {32, &Player::y},
    {36, &Player::leftKey},     {40, &Player::rightKey},
    {44, &Player::rightTurns},  {48, &Player::leftTurns},
    {52, &Player::direction},   {56, &Player::spare0},
    {60, &Player::totalScore},  {64, &Player::victories},
    {68, &Player::escapes},     {72, &Player::games},
    {76, &Player::roundScore},  {80, &Player::active},
    {84, &Player::alive},       {88, &Player::escaped},
    {96, &Player::probeEndX},   {100, &Player::probeEndY},
    {104, &Player::spare3},     {108, &Player::spare4},
    {112, &Player::noise},      {116, &Player::hasteChance},
    {124, &Player::spare1},     {132, &Player::spare2},
    {136, &Player::clearance},  {140, &Player::hasteCooldown},
    {144, &Player::human},
};

constexpr size_t kNameOffset = 8;
constexpr size_t kColorOffset = 92;
constexpr size_t kSpareByteOffset = 93;
// Once padding: every file written before held zero here.
constexpr size_t kLevelOffset = 94;
constexpr size_t kSteeringOffset = 95;
constexpr size_t kPitchOffset = 128;

void putInt(uint8_t* image, size_t offset, int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    for (size_t i = 0; i < 4; ++i) image[offset + i] = static_cast<uint8_t>(bits >> (8 * i));
}

// Replaces the bytes of value that the image holds; a field cut short by the
// end of the image keeps its remaining (higher) bytes.
int32_t takeInt(int32_t value, const uint8_t* image, size_t size, size_t offset) {
    auto bits = static_cast<uint32_t>(value);
    for (size_t i = 0; i < 4 && offset + i < size; ++i) {
        bits &= ~(0xFFu << (8 * i));
        bits |= static_cast<uint32_t>(image[offset + i]) << (8 * i);
    }
    return static_cast<int32_t>(bits);
}

}  // namespace

void writeRecordImage(const Player& player, uint8_t image[kRecordImageSize]) {
    // Links and backBuffer stay zero: they mean nothing in a file.
    std::memset(image, 0, kRecordImageSize);
    std::memcpy(image + kNameOffset, player.name, sizeof player.name);
    for (const IntField& field : kIntFields) putInt(image, field.offset, player.*field.member);
    image[kColorOffset] = player.color;
    image[kSpareByteOffset] = player.spareByte;
    image[kLevelOffset] = player.level;
    image[kSteeringOffset] = player.steering;
    putInt(image, kPitchOffset, player.backBufferPitch);
}

void readRecordImage(Player& player, const uint8_t* image, size_t size) {
    if (size > kRecordImageSize) size = kRecordImageSize;
    if (image == nullptr) size = 0;
    for (size_t i = 0; i < sizeof player.name && kNameOffset + i < size; ++i) {
        player.name[i] = static_cast<char>(image[kNameOffset + i]);
    }
    // A file may hold a name without its terminator.
    player.name[sizeof player.name - 1] = '\0';
    for (const IntField& field : kIntFields) {
        player.*field.member = takeInt(player.*field.member, image, size, field.offset);
    }
    if (kColorOffset < size) player.color = image[kColorOffset];
    if (kSpareByteOffset < size) player.spareByte = image[kSpareByteOffset];
    if (kLevelOffset < size) player.level = image[kLevelOffset];
    if (kSteeringOffset < size) player.steering = image[kSteeringOffset];
    // The links, backBuffer and backBufferPitch describe this process, not
    // the seat, and are never taken from the image.
}
