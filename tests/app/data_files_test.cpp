/*
 * Checks where the data folder is looked for and which complaints come out when data files are
 * missing or broken. The second test builds a fresh folder per case and fills it through place(),
 * then compares the whole report with the expected lines. Since place() writes to bare relative
 * names, it relies on TempDir having made its folder the current directory.
 */
#include "app/data_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_places.h"
#include "support/temp_dir.h"

namespace {

TEST(DataFiles, TheFolderSearchedIsTheDataFolderInFull) {
    TempDir folder;
    ASSERT_TRUE(folder.ok());
    // The places are shared by the whole process, so they are put back at the end for later tests.
    const FilePlaces saved = g_filePlaces;
    g_filePlaces = FilePlaces{};
    EXPECT_EQ(std::filesystem::path(dataFolder()), std::filesystem::current_path());
    // Paths compare element by element, so "share/../data" would not equal "data": the result must
    // already have its parent step folded away.
    std::snprintf(g_filePlaces.dataFolder, sizeof g_filePlaces.dataFolder, "%s", "share/../data");
    EXPECT_EQ(std::filesystem::path(dataFolder()), std::filesystem::current_path() / "data");
    g_filePlaces = saved;
}

// What stands in the folder under a data file's name.
enum class Content { none, real, cut, random, folder };

void place(const char* name, Content content) {
    const std::string real = std::string(BRASK_DATA_DIR) + "/" + name;
    switch (content) {
    case Content::none:
        break;
    case Content::real:
        // Without an overwrite option copy_file fails on an existing target, so the name must
        // still be free.
        std::filesystem::copy_file(real, name);
        break;
    case Content::cut: {
        // Past the headers, well short of the end.
        std::vector<uint8_t> bytes = readFileBytes(real);
        // A 1,200-byte file is cut to 400 bytes, a 9,000-byte one to 700.
        bytes.resize(std::min<size_t>(bytes.size() / 3, 700));
        writeFileBytes(name, bytes);
        break;
    }
    case Content::random: {
        std::vector<uint8_t> bytes(5000);
        uint32_t state = 7;
        // The state wraps at 32 bits and its top byte is kept, so from 7 the first byte is 204.
        // Each call restarts at 7, which gives the same bytes on every run.
        for (uint8_t& b : bytes) b = static_cast<uint8_t>((state = state * 1103515245u + 12345u) >> 24);
        writeFileBytes(name, bytes);
        break;
    }
    case Content::folder:
        // The name exists but is no regular file, which must be reported differently from a
        // missing one.
        std::filesystem::create_directory(name);
        break;
    }
}

TEST(DataFiles, EachMissingUnreadableOrBrokenFileIsNamedWithTheFolder) {
    struct Case {
        const char* what;
        Content title, palette, sound;
        const char* expected;  // the lines, with @ for the folder
    };
    const Case cases[] = {
        {"all three there", Content::real, Content::real, Content::real, ""},
        {"no title picture", Content::none, Content::real, Content::real,
         "brask: cannot read quelm4ra.bmp in @: No such file or directory; going on without the title picture and "
         "its colours\n"},
        {"a folder where the sound should be, no palette", Content::real, Content::none, Content::folder,
         "brask: cannot read palette.bmp in @: No such file or directory; going on without the start-up palette\n"
         "brask: cannot read delay.wav in @: not a regular file; going on without the closing sound\n"},
        {"all three cut", Content::cut, Content::cut, Content::cut,
         "brask: quelm4ra.bmp in @ is not a picture the game can read; going on without the title picture and its "
         "colours\n"
         "brask: palette.bmp in @ is not a palette the game can read; going on without the start-up palette\n"
         "brask: delay.wav in @ is not a sound the game can play; going on without the closing sound\n"},
        {"all three random", Content::random, Content::random, Content::random,
         "brask: quelm4ra.bmp in @ is not a picture the game can read; going on without the title picture and its "
         "colours\n"
         "brask: palette.bmp in @ is not a palette the game can read; going on without the start-up palette\n"
         "brask: delay.wav in @ is not a sound the game can play; going on without the closing sound\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made inside the loop, so nothing from the previous case is left over.
        TempDir folder;
        ASSERT_TRUE(folder.ok());
        place(kTitlePictureFile, c.title);
        place(kPaletteFile, c.palette);
        place(kClosingSoundFile, c.sound);
        // The round sounds are there in every case; the lines are about the other three.
        for (const char* name : kRoundSoundFiles) place(name, Content::real);
        std::string expected = c.expected;
        const std::string where = folder.path().string();
        // The search resumes behind the inserted path; an @ in the path itself would otherwise be
        // replaced again without end.
        for (size_t at = expected.find('@'); at != std::string::npos; at = expected.find('@', at + where.size()))
            expected.replace(at, 1, where);
        EXPECT_EQ(dataFileProblems(where), expected);
    }
}

}  // namespace
