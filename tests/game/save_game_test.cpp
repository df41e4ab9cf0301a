#include "game/save_game.h"

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <cstring>
#include <vector>

#include <sys/resource.h>

#include "game/file_places.h"
#include "game/player.h"
#include "game/record_image.h"
#include "game/roster.h"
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
    saveGame(3);
    fillDistinct(2);
    loadGame(3);

    EXPECT_EQ(rosterImages(), saved);
    EXPECT_STREQ(g_players[4]->name, "S1-4");
    for (int seat = 0; seat < kSeatCount; ++seat) {
        SCOPED_TRACE(seat);
        // The run-time slots describe this process and stay as they are.
        EXPECT_EQ(g_players[seat]->backBuffer, screen.memory.data());
        EXPECT_EQ(g_players[seat]->backBufferPitch, 832);
    }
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

// A short file fills the seats it covers, the last one only as far as it
// reaches; nothing after the 1480th byte is read.
TEST_F(SaveGameTest, ShortAndLongFilesFillWhatTheyCover) {
    struct Case {
        size_t fileSize;
        size_t covered[kSeatCount];  // bytes of each seat's record the load may take
    };
    const Case cases[] = {
        {0, {0}},
        {148, {148}},
        {200, {148, 52}},
        {1479, {148, 148, 148, 148, 148, 148, 148, 148, 148, 147}},
        {2000, {148, 148, 148, 148, 148, 148, 148, 148, 148, 148}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileSize);
        createRoster();
        fillDistinct(1);
        saveGame(1);
        std::vector<uint8_t> file = readFileBytes("save1.dat");
        file.resize(c.fileSize, 0xAB);  // what lies past the records must be ignored
        writeFileBytes("save1.dat", file);

        fillDistinct(2);
        const auto before = rosterImages();
        loadGame(1);
        const auto after = rosterImages();

        for (int seat = 0; seat < kSeatCount; ++seat) {
            SCOPED_TRACE(seat);
            Image expected = before[seat];
            for (size_t i = 0; i < c.covered[seat]; ++i) {
                const bool runTime = i < 8 || (i >= 120 && i < 124) || (i >= 128 && i < 132);
                if (!runTime) expected[i] = file[seat * kRecordImageSize + i];
            }
            EXPECT_EQ(after[seat], expected);
        }
    }
}

TEST_F(SaveGameTest, MissingFileChangesNothing) {
    fillDistinct(1);
    const auto before = rosterImages();
    loadGame(5);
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
    saveGame(3);
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(readFileBytes("save3.dat"), old);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"save3.dat"});

    // The old save still loads as it was written.
    loadGame(3);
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

}  // namespace
