#include "game/save_game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "game/computer_level.h"
#include "game/player.h"
#include "game/record_image.h"
#include "game/roster.h"
#include "platform/file_places.h"
#include "support/buffer_display.h"
#include "support/temp_dir.h"

namespace {

using Image = std::array<uint8_t, kRecordImageSize>;

Image imageOf(const Player& player) {
    Image image{};
    writeRecordImage(player, image.data());
    return image;
}

std::vector<Image> rosterImages() {
    std::vector<Image> images;
    for (int seat = 0; seat < kSeatCount; ++seat) images.push_back(imageOf(*g_players[seat]));
    return images;
}

// Gives every field of every seat its own value, so a field that is lost,
// swapped or taken from the wrong seat shows.
void fillDistinct(int salt) {
    for (int seat = 0; seat < kSeatCount; ++seat) {
        Player& p = *g_players[seat];
        const int32_t base = salt * 1000 + seat * 50;
        std::snprintf(p.name, sizeof p.name, "S%d-%d", salt, seat);
        int32_t* fields[] = {&p.x,         &p.y,         &p.leftKey,    &p.rightKey,  &p.rightTurns, &p.leftTurns,
                             &p.direction, &p.spare0,    &p.totalScore, &p.victories, &p.escapes,    &p.games,
                             &p.roundScore, &p.active,   &p.alive,      &p.escaped,   &p.probeEndX,  &p.probeEndY,
                             &p.spare3,    &p.spare4,    &p.noise,      &p.hasteChance, &p.spare1,   &p.spare2,
                             &p.clearance, &p.hasteCooldown, &p.human};
        int32_t value = base;
        for (int32_t* field : fields) *field = ++value;
        p.color = static_cast<uint8_t>(200 + seat + salt);
        p.spareByte = static_cast<uint8_t>(seat + salt * 3);
        p.level = static_cast<uint8_t>(seat % 4 + salt);
        p.steering = static_cast<uint8_t>(seat % 2 + salt);
    }
}

// Save games are written by relative name, so every test runs in a folder of
// its own over a roster on plain memory with a pitch wider than the screen.
class SaveGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        g_display = &screen.display;
        createRoster();
    }
    void TearDown() override { g_display = nullptr; }

    BufferDisplay screen{832};
    TempDir dir;
};

TEST_F(SaveGameTest, LoadGivesBackEverySeatAsSaved) {
    fillDistinct(1);
    const auto saved = rosterImages();
    EXPECT_EQ(saveGame(3), SaveOutcome::done);
    fillDistinct(2);
    EXPECT_EQ(loadGame(3), SaveOutcome::done);

    EXPECT_EQ(rosterImages(), saved);
    EXPECT_STREQ(g_players[4]->name, "S1-4");
    for (int seat = 0; seat < kSeatCount; ++seat) {
        SCOPED_TRACE(seat);
        // The run-time slots describe this process and stay as they are.
        EXPECT_EQ(g_players[seat]->backBuffer, screen.memory.data());
        EXPECT_EQ(g_players[seat]->backBufferPitch, 832);
    }
}

// Every save written before the levels held zero in the level and steering
// bytes: such a file loads as NORMAL seats on two keys. A byte that names no
// level plays as NORMAL and is written back as it came.
TEST_F(SaveGameTest, LevelBytesOfOlderAndForeignSavesLoadAsNormal) {
    for (int seat = 0; seat < kSeatCount; ++seat) {
        g_players[seat]->active = 1;
        g_players[seat]->human = 0;
    }
    saveGame(2);
    std::vector<uint8_t> bytes = readFileBytes("save2.dat");
    ASSERT_EQ(bytes.size(), 1480u);
    for (int seat = 0; seat < kSeatCount; ++seat) {
        EXPECT_EQ(bytes[seat * kRecordImageSize + 94], 0) << "a NORMAL seat writes what older saves hold";
        EXPECT_EQ(bytes[seat * kRecordImageSize + 95], 0);
    }
    bytes[3 * kRecordImageSize + 94] = 3;    // MASTER
    bytes[4 * kRecordImageSize + 94] = 200;  // no level
    bytes[5 * kRecordImageSize + 95] = 1;    // one key
    writeFileBytes("save2.dat", bytes);
    for (int seat = 0; seat < kSeatCount; ++seat) {
        g_players[seat]->level = 2;
        g_players[seat]->steering = 1;
    }

    ASSERT_EQ(loadGame(2), SaveOutcome::done);
    EXPECT_EQ(levelOf(*g_players[0]), ComputerLevel::normal);
    EXPECT_EQ(g_players[0]->steering, kTwoKeySteering);
    EXPECT_EQ(levelOf(*g_players[3]), ComputerLevel::master);
    EXPECT_EQ(levelOf(*g_players[4]), ComputerLevel::normal);
    EXPECT_EQ(g_players[5]->steering, kOneKeySteering);
    saveGame(2);
    EXPECT_EQ(readFileBytes("save2.dat"), bytes);
}

TEST_F(SaveGameTest, FileIsTenRecordsWithEmptyRunTimeSlots) {
    writeFileBytes("save7.dat", std::vector<uint8_t>(3000, 0xEE));  // replaced as a whole
    fillDistinct(1);
    saveGame(7);

    const auto bytes = readFileBytes("save7.dat");
    ASSERT_EQ(bytes.size(), 1480u);
    for (int seat = 0; seat < kSeatCount; ++seat) {
        SCOPED_TRACE(seat);
        const uint8_t* record = bytes.data() + seat * kRecordImageSize;
        for (size_t slot : {0u, 4u, 120u}) EXPECT_EQ(record[slot] | record[slot + 1] | record[slot + 2] | record[slot + 3], 0);
        EXPECT_EQ(record[128] | record[129] << 8, 832);
        EXPECT_STREQ(reinterpret_cast<const char*>(record + 8), g_players[seat]->name);
    }
}

// Only a whole save game is loaded: a file of any other length (the old
// loader filled seats from a short one, mixing its names and keys with the
// roster's scores) or anything but a regular file leaves every seat as it was.
TEST_F(SaveGameTest, AnythingButTenWholeRecordsChangesNothing) {
    struct Case {
        const char* what;
        size_t fileSize;  // the start of a real save, padded with 0xAB
        bool folder;
        bool fifo;
    };
    const Case cases[] = {
        {"empty", 0, false, false},
        {"one record", 148, false, false},
        {"200 bytes", 200, false, false},
        {"one byte short", 1479, false, false},
        {"one byte long", 1481, false, false},
        {"2000 bytes", 2000, false, false},
        {"a folder", 0, true, false},
        {"a FIFO", 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        createRoster();
        fillDistinct(1);
        ASSERT_EQ(saveGame(1), SaveOutcome::done);
        std::vector<uint8_t> file = readFileBytes("save1.dat");
        file.resize(c.fileSize, 0xAB);
        std::remove("save1.dat");
        if (c.folder) {
            ASSERT_EQ(mkdir("save1.dat", 0700), 0);
        } else if (c.fifo) {
            ASSERT_EQ(mkfifo("save1.dat", 0600), 0);
        } else {
            writeFileBytes("save1.dat", file);
        }

        fillDistinct(2);
        const auto before = rosterImages();
        alarm(10);  // a FIFO must not hold the load up
        EXPECT_EQ(loadGame(1), SaveOutcome::notASaveGame);
        alarm(0);
        EXPECT_EQ(rosterImages(), before);
        rmdir("save1.dat");
        std::remove("save1.dat");
    }
}

TEST_F(SaveGameTest, MissingFileChangesNothing) {
    fillDistinct(1);
    const auto before = rosterImages();
    EXPECT_EQ(loadGame(5), SaveOutcome::notFound);
    EXPECT_EQ(rosterImages(), before);
    EXPECT_TRUE(dir.entries().empty());
}

// Writes past limit bytes fail with EFBIG, even for root: a full disk.
TEST_F(SaveGameTest, FailingWriteKeepsTheOldSaveAndLeavesNoTemporaryFile) {
    fillDistinct(1);
    saveGame(3);
    const auto old = readFileBytes("save3.dat");
    fillDistinct(2);

    auto* previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit lowered = previous;
    lowered.rlim_cur = 1000;
    setrlimit(RLIMIT_FSIZE, &lowered);
    EXPECT_EQ(saveGame(3), SaveOutcome::diskFull);
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(readFileBytes("save3.dat"), old);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"save3.dat"});

    // The old save still loads as it was written.
    EXPECT_EQ(loadGame(3), SaveOutcome::done);
    EXPECT_STREQ(g_players[0]->name, "S1-0");
}

// An installed game keeps its save games in the player's own folder, made
// for the first save; a game started in its data folder reads the same file.
TEST_F(SaveGameTest, SavesGoToTheGameFolderMadeForTheFirstSave) {
    const FilePlaces previous = g_filePlaces;
    const std::filesystem::path folder = dir.path() / "home/.local/share/brask";
    std::snprintf(g_filePlaces.gameFolder, sizeof g_filePlaces.gameFolder, "%s", folder.c_str());

    fillDistinct(1);
    const auto saved = rosterImages();
    loadGame(2);  // nothing there yet, and reading makes no folder
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "home"));
    saveGame(2);
    EXPECT_EQ(readFileBytes(folder / "save2.dat").size(), 1480u);
    EXPECT_FALSE(std::filesystem::exists("save2.dat"));

    g_filePlaces = FilePlaces{};
    std::filesystem::copy_file(folder / "save2.dat", "save2.dat");
    fillDistinct(2);
    loadGame(2);
    EXPECT_EQ(rosterImages(), saved);
    g_filePlaces = previous;
}

// A save that fails for a reason the screen cannot name (FAILED) says the
// system's reason on stderr.
TEST_F(SaveGameTest, AFailureTheGameDoesNotNameSaysTheSystemsReason) {
    const FilePlaces previous = g_filePlaces;
    struct Case {
        const char* what;
        std::function<void()> prepare;
        std::string path;  // named on the line
        int error;         // whose text the line gives
    };
    const std::filesystem::path blocker = dir.path() / "afile";
    const Case cases[] = {
        {"the game folder's parent is a file",
         [&] {
             writeFileBytes(blocker, {1});
             std::snprintf(g_filePlaces.gameFolder, sizeof g_filePlaces.gameFolder, "%s",
                           (blocker / "brask").c_str());
         },
         (blocker / "brask").string(), ENOTDIR},
        {"the save is a link to itself",
         [] { std::filesystem::create_symlink("save5.dat", "save5.dat"); }, "save5.dat", ELOOP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) std::filesystem::remove_all(entry);
        g_filePlaces = FilePlaces{};
        c.prepare();
        testing::internal::CaptureStderr();
        EXPECT_EQ(saveGame(5), SaveOutcome::failed);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(c.path), std::string::npos) << said;
        EXPECT_NE(said.find(std::strerror(c.error)), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
    g_filePlaces = previous;

    // An outcome the screen names says nothing more.
    testing::internal::CaptureStderr();
    EXPECT_EQ(loadGame(8), SaveOutcome::notFound);
    chmod(".", 0500);
    const SaveOutcome readOnlyFolder = saveGame(8);
    chmod(".", 0700);
    if (geteuid() != 0) {
        EXPECT_EQ(readOnlyFolder, SaveOutcome::noPermission);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// A save the player may not write is kept as it is, and says so.
TEST_F(SaveGameTest, ReadOnlySaveIsNotReplaced) {
    fillDistinct(1);
    ASSERT_EQ(saveGame(4), SaveOutcome::done);
    const auto old = readFileBytes("save4.dat");
    chmod("save4.dat", 0444);
    fillDistinct(2);
    EXPECT_EQ(saveGame(4), SaveOutcome::noPermission);
    EXPECT_EQ(readFileBytes("save4.dat"), old);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"save4.dat"});
}

}  // namespace
