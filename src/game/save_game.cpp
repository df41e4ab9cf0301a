#include "game/save_game.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "game/player.h"
#include "game/record_image.h"
#include "platform/file_places.h"
#include "platform/platform.h"

namespace {

constexpr size_t kSaveFileSize = kSeatCount * kRecordImageSize;

FilePath saveFilePath(int number, FileUse use) {
    char name[32];
    std::snprintf(name, sizeof name, "save%d.dat", number);
    return gameFilePath(name, use);
}

SaveOutcome outcomeOf(platform::FileStatus status) {
    switch (status) {
    case platform::FileStatus::ok:
        return SaveOutcome::done;
    case platform::FileStatus::notFound:
        return SaveOutcome::notFound;
    case platform::FileStatus::notRegular:
    case platform::FileStatus::tooLarge:
        return SaveOutcome::notASaveGame;
    case platform::FileStatus::noPermission:
        return SaveOutcome::noPermission;
    case platform::FileStatus::diskFull:
        return SaveOutcome::diskFull;
    case platform::FileStatus::failed:
        break;
    }
    return SaveOutcome::failed;
}

}  // namespace

SaveOutcome saveGame(int number) {
    const FilePath file = saveFilePath(number, FileUse::write);

    // The whole file is built first and replaces the old one in one step, so a
    // failing disk never leaves a save game half-written or empty.
    uint8_t bytes[kSaveFileSize];
    for (int seat = 0; seat < kSeatCount; ++seat) writeRecordImage(*g_players[seat], bytes + seat * kRecordImageSize);
    return outcomeOf(platform::fileWriteAtomic(file.text, bytes, sizeof bytes));
}

SaveOutcome loadGame(int number) {
    // A shorter or longer file is no save game of ours: taking what it holds
    // would mix its seats with the roster's own.
    std::vector<uint8_t> bytes;
    const platform::FileStatus status =
        platform::fileRead(saveFilePath(number, FileUse::read).text, kSaveFileSize, bytes);
    if (status != platform::FileStatus::ok) return outcomeOf(status);
    if (bytes.size() != kSaveFileSize) return SaveOutcome::notASaveGame;

    for (int seat = 0; seat < kSeatCount; ++seat)
        readRecordImage(*g_players[seat], bytes.data() + seat * kRecordImageSize, kRecordImageSize);
    return SaveOutcome::done;
}
