#include "app/data_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/file_places.h"
#include "support/temp_dir.h"

namespace {

void makeFile(const std::string& name) { std::ofstream(name) << "x"; }

TEST(DataFiles, TheFolderSearchedIsTheDataFolderInFull) {
    TempDir folder;
    ASSERT_TRUE(folder.ok());
    const FilePlaces saved = g_filePlaces;
    g_filePlaces = FilePlaces{};
    EXPECT_EQ(std::filesystem::path(dataFolder()), std::filesystem::current_path());
    std::snprintf(g_filePlaces.dataFolder, sizeof g_filePlaces.dataFolder, "%s", "share/../data");
    EXPECT_EQ(std::filesystem::path(dataFolder()), std::filesystem::current_path() / "data");
    g_filePlaces = saved;
}

TEST(DataFiles, EachMissingOrUnreadableFileIsNamedWithTheFolder) {
    struct Case {
        const char* what;
        bool title, palette, sound;  // present as regular files
        bool soundIsAFolder;
        const char* expected;        // the lines, with @ for the folder
    };
    const Case cases[] = {
        {"all three there", true, true, true, false, ""},
        {"no title picture", false, true, true, false,
         "brask: cannot read quelm4ra.bmp in @: No such file or directory; going on without the title picture and "
         "its colours\n"},
        {"a folder where the sound should be, no palette", true, false, false, true,
         "brask: cannot read palette.bmp in @: No such file or directory; going on without the start-up palette\n"
         "brask: cannot read delay.wav in @: not a regular file; going on without the closing sound\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir folder;
        ASSERT_TRUE(folder.ok());
        if (c.title) makeFile(kTitlePictureFile);
        if (c.palette) makeFile(kPaletteFile);
        if (c.sound) makeFile(kClosingSoundFile);
        // The round sounds are there in every case; the lines are about the other three.
        for (const char* name : kRoundSoundFiles) makeFile(name);
        if (c.soundIsAFolder) std::filesystem::create_directory(kClosingSoundFile);
        std::string expected = c.expected;
        const std::string where = folder.path().string();
        for (size_t at = expected.find('@'); at != std::string::npos; at = expected.find('@', at + where.size()))
            expected.replace(at, 1, where);
        EXPECT_EQ(dataFileProblems(where), expected);
    }
}

}  // namespace
