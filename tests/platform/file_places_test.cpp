// Which folders the game reads its data from and keeps the player's files in.
#include "platform/file_places.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include <sys/stat.h>

#include "platform/platform.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// The two bytes are no complete picture; the folder tests only compare paths, so it is enough that
// the file exists.
void makeDataFolder(const fs::path& folder) {
    fs::create_directories(folder);
    writeFileBytes(folder / "quelm4ra.bmp", {'B', 'M'});
}

// Gives 0 for a path that cannot be looked up, so a folder that was never made cannot pass for
// 0700. The mask keeps the set-id and sticky bits too, so a stray one also breaks the comparison.
unsigned modeOf(const fs::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return 0;
    return status.st_mode & 07777;
}

class FilePlacesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        // The tests overwrite the global folders, so they are copied here and put back in
        // TearDown; otherwise a later test would look for its files in a temporary folder.
        previous = g_filePlaces;
    }
    void TearDown() override { g_filePlaces = previous; }

    std::string at(const char* relative) const { return (dir.path() / relative).string(); }

    TempDir dir;
    FilePlaces previous;
};

TEST_F(FilePlacesTest, TheFoldersFollowWhereTheDataIs) {
    makeDataFolder(dir.path() / "usr/share/brask");
    makeDataFolder(dir.path() / "build/data");
    fs::create_directories(dir.path() / "usr/bin");
    fs::create_directories(dir.path() / "play");
    const std::string usrBin = at("usr/bin"), build = at("build"), home = at("home");

    // One start of the game. A null xdg or home stands for a variable that is not set, which is a
    // different case from an empty one.
    struct Case {
        const char* name;
        std::string executable;
        const char* xdg;
        const char* home;
        std::string data;
        std::string game;
    };
    // The data is looked for relative to the executable: usr/bin leads to usr/share/brask, and
    // build leads to build/data. The player's folder depends only on xdg and home here: an
    // absolute xdg wins and its trailing slash is not doubled, so "/var/tmp/xdg/" gives
    // "/var/tmp/xdg/brask".
    const Case cases[] = {
        {"installed", usrBin, nullptr, home.c_str(), at("usr/share/brask"), at("home/.local/share/brask")},
        {"XDG_DATA_HOME set", usrBin, "/var/tmp/xdg/", home.c_str(), at("usr/share/brask"), "/var/tmp/xdg/brask"},
        {"relative XDG_DATA_HOME ignored", usrBin, "xdg", home.c_str(), at("usr/share/brask"),
         at("home/.local/share/brask")},
        {"empty XDG_DATA_HOME ignored", usrBin, "", home.c_str(), at("usr/share/brask"), at("home/.local/share/brask")},
        {"no home at all", usrBin, nullptr, nullptr, at("usr/share/brask"), ""},
        {"build folder", build, nullptr, home.c_str(), at("build/data"), at("home/.local/share/brask")},
        {"executable unknown", "", nullptr, home.c_str(), "", at("home/.local/share/brask")},
    };
    // The play folder holds no picture, so the working folder cannot win and the executable
    // decides in each case.
    fs::current_path(dir.path() / "play");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FilePlaces places = chooseFilePlaces(c.executable.c_str(), c.xdg, c.home);
        EXPECT_EQ(std::string(places.dataFolder), c.data);
        EXPECT_EQ(std::string(places.gameFolder), c.game);
    }

    // Started where the title picture is, the game keeps everything there.
    fs::current_path(dir.path() / "build/data");
    // The same executable and home as in the first case; only the working folder differs. Empty
    // folders mean that file names are used as they are, relative to it.
    const FilePlaces here = chooseFilePlaces(usrBin.c_str(), nullptr, home.c_str());
    EXPECT_STREQ(here.dataFolder, "");
    EXPECT_STREQ(here.gameFolder, "");
}

// Only opt/bin is made, so the data folder is derived from the name bin alone and not from finding
// anything in it.
TEST_F(FilePlacesTest, InstalledDataIsNamedEvenWhenItIsMissing) {
    fs::create_directories(dir.path() / "opt/bin");
    const FilePlaces places = chooseFilePlaces(at("opt/bin").c_str(), nullptr, "/h");
    // The start-up then names the file it could not find where it looked.
    EXPECT_EQ(std::string(places.dataFolder), at("opt/share/brask"));
    EXPECT_STREQ(places.gameFolder, "/h/.local/share/brask");
}

TEST_F(FilePlacesTest, PathsJoinFolderAndName) {
    // With both folders empty the names come back bare. Asking for a write path then has no folder
    // to make, which the empty listing confirms.
    g_filePlaces = FilePlaces{};
    EXPECT_STREQ(dataFilePath("palette.bmp").text, "palette.bmp");
    EXPECT_STREQ(gameFilePath("save1.dat", FileUse::write).text, "save1.dat");
    EXPECT_TRUE(dir.entries().empty());

    std::snprintf(g_filePlaces.dataFolder, sizeof g_filePlaces.dataFolder, "/usr/share/brask");
    EXPECT_STREQ(dataFilePath("delay.wav").text, "/usr/share/brask/delay.wav");

    // A name that does not fit is no name at all, never a shortened one.
    std::memset(g_filePlaces.dataFolder, 'a', sizeof g_filePlaces.dataFolder - 5);
    // The folder is now 5 characters shorter than its array. A slash and the nine letters of
    // delay.wav bring the path to 5 characters more than the array's size, before the terminator.
    g_filePlaces.dataFolder[sizeof g_filePlaces.dataFolder - 5] = '\0';
    EXPECT_STREQ(dataFilePath("delay.wav").text, "");
}

TEST_F(FilePlacesTest, WritingMakesAPrivateGameFolderReadingMakesNone) {
    const fs::path folder = dir.path() / "home/.local/share/brask";
    std::snprintf(g_filePlaces.gameFolder, sizeof g_filePlaces.gameFolder, "%s", folder.c_str());

    EXPECT_EQ(gameFilePath("save4.dat", FileUse::read).text, (folder / "save4.dat").string());
    // Not even the topmost missing parent may appear when a path is only wanted for reading.
    EXPECT_FALSE(fs::exists(dir.path() / "home"));

    EXPECT_EQ(gameFilePath("save4.dat", FileUse::write).text, (folder / "save4.dat").string());
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(modeOf(folder), 0700u);
    // Parents made on the way are as private as the game folder itself, not left to the default
    // mode.
    EXPECT_EQ(modeOf(dir.path() / "home/.local"), 0700u);

    // A folder that is there keeps its own mode.
    ::chmod(folder.c_str(), 0750);
    // Only the side effect on the folder matters here, so the returned path is dropped.
    gameFilePath("lastround.rpl", FileUse::write);
    EXPECT_EQ(modeOf(folder), 0750u);
}

TEST_F(FilePlacesTest, AGameFolderThatCannotBeMadeGivesNoPath) {
    writeFileBytes(dir.path() / "home", {1});  // a file stands where a folder should be
    const fs::path folder = dir.path() / "home/.local/share/brask";
    std::snprintf(g_filePlaces.gameFolder, sizeof g_filePlaces.gameFolder, "%s", folder.c_str());
    // Nothing can be created below a regular file. The empty text tells the caller that there is
    // no place to write, rather than handing out a path that would fail later.
    EXPECT_STREQ(gameFilePath("save1.dat", FileUse::write).text, "");
    EXPECT_FALSE(platform::folderCreatePrivate(folder.c_str()));
}

TEST(ExecutableFolder, IsTheFolderOfTheRunningProgram) {
    char folder[kFilePathSize];
    ASSERT_TRUE(platform::executableFolder(folder, sizeof folder));
    EXPECT_EQ(folder[0], '/');
    // The name of the test program is fixed here, so renaming the executable means changing this
    // line.
    EXPECT_TRUE(fs::is_regular_file(fs::path(folder) / "brask_tests"));

    // Room for three characters and the terminator. A path that does not fit gives false and an
    // empty string, not its first letters.
    char tiny[4];
    EXPECT_FALSE(platform::executableFolder(tiny, sizeof tiny));
    EXPECT_STREQ(tiny, "");
}

}  // namespace
