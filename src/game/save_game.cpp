#include "game/save_game.h"

#include <cstdint>
#include <cstdio>

#include "game/file_places.h"
#include "game/player.h"
#include "game/record_image.h"
#include "platform/platform.h"

namespace {

constexpr size_t kSaveFileSize = kSeatCount * kRecordImageSize;

FilePath saveFilePath(int number, FileUse use) {
    char name[32];
    std::snprintf(name, sizeof name, "save%d.dat", number);
    return gameFilePath(name, use);
}

}  // namespace

void saveGame(int number) {
    const FilePath file = saveFilePath(number, FileUse::write);

    // The whole file is built first and replaces the old one in one step, so a
    // failing disk never leaves a save game half-written or empty.
    uint8_t bytes[kSaveFileSize];
    for (int seat = 0; seat < kSeatCount; ++seat) writeRecordImage(*g_players[seat], bytes + seat * kRecordImageSize);
    platform::fileWriteAtomic(file.text, bytes, sizeof bytes);
}

void loadGame(int number) {
    std::FILE* file = std::fopen(saveFilePath(number, FileUse::read).text, "rb");
    if (file == nullptr) return;
    uint8_t bytes[kSaveFileSize];
    // Anything past the ten records is never read; a shorter file fills the
    // seats it covers, the last one perhaps only in part.
    const size_t size = std::fread(bytes, 1, sizeof bytes, file);
    std::fclose(file);

    for (int seat = 0; seat < kSeatCount; ++seat) {
        const size_t start = static_cast<size_t>(seat) * kRecordImageSize;
        if (start >= size) break;
        const size_t available = size - start;
        readRecordImage(*g_players[seat], bytes + start, available < kRecordImageSize ? available : kRecordImageSize);
    }
}
