// The settings and brask.conf: what a file gives, what the game writes, and
// the lines it ignores.
#include "game/settings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "game/settings_file.h"
#include "platform/file_places.h"
#include "support/temp_dir.h"

namespace {

std::string textOf(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Every test in a folder of its own, with the defaults and the game folder
// as a fresh start has them.
class SettingsTest : public ::testing::Test {
protected:
    TempDir dir;
    FilePlaces previous = g_filePlaces;

    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        g_filePlaces = FilePlaces{};
        resetSettings();
    }
    void TearDown() override {
        flushSettings();
        resetSettings();
        g_filePlaces = previous;
    }

    // What loadSettings says about brask.conf holding text.
    static std::string loadFrom(const std::string& text) {
        writeFileBytes(kSettingsFile, std::vector<uint8_t>(text.begin(), text.end()));
        return load();
    }
    static std::string load() {
        std::FILE* messages = std::tmpfile();
        loadSettings(messages);
        std::rewind(messages);
        std::string said;
        for (int c; (c = std::fgetc(messages)) != EOF;) said += static_cast<char>(c);
        std::fclose(messages);
        return said;
    }
    static int lineCount(const std::string& text) {
        int count = 0;
        for (char c : text) count += c == '\n';
        return count;
    }
};

TEST_F(SettingsTest, ChangeIsKeptAndComesBackOnTheNextStart) {
    EXPECT_TRUE(settingOn("sound"));
    changeSettingOn("sound", false);
    EXPECT_FALSE(settingOn("sound"));
    flushSettings();
    const std::string written = textOf(readFileBytes(kSettingsFile));
    EXPECT_NE(written.find("\nsound = off\n"), std::string::npos) << written;

    resetSettings();
    EXPECT_TRUE(settingOn("sound"));
    EXPECT_EQ(load(), "");
    EXPECT_FALSE(settingOn("sound"));
    // The game's own file reads back without a word, and unchanged.
    changeSettingOn("sound", true);
    flushSettings();
    EXPECT_EQ(loadFrom(settingsText()), "");
    EXPECT_TRUE(settingOn("sound"));
}

TEST_F(SettingsTest, OnlyAChangeWritesTheFile) {
    changeSettingOn("sound", true);  // already on
    EXPECT_FALSE(changeSetting("sound", "loud"));
    EXPECT_FALSE(changeSetting("volume", "on"));
    flushSettings();
    EXPECT_TRUE(dir.entries().empty());
    EXPECT_TRUE(settingOn("sound"));
    EXPECT_STREQ(settingValue("volume"), "");
    EXPECT_EQ(settingNumber("sound", -7), -7);
}

TEST_F(SettingsTest, LinesOfAFile) {
    struct Case {
        const char* text;
        bool soundOn;
        const char* said;  // a part of the one message expected, or "" for none
    };
    const Case cases[] = {
        {"sound = off\n", false, ""},
        {"  SOUND=Off \r\n", false, ""},  // any case, spaces, a line from Windows
        {"# sound = off\n\n   \n", true, ""},
        {"sound = off\nsound = on", true, ""},  // the last line wins
        {"sound off\n", true, "line 1 ignored (not \"name = value\"): sound off"},
        {"sound = off\nvolume = 11\n", false, "line 2 ignored (no setting of that name): volume = 11"},
        {"\n\nsound = loud\n", true, "line 3 ignored (sound is on or off): sound = loud"},
        {"sound =\n", true, "line 1 ignored (sound is on or off)"},
        {"= off\n", true, "line 1 ignored (no setting of that name)"},
        {"\x1b]0;owned\x07 = on\n", true, "line 1 ignored (no setting of that name): ?]0;owned? = on"},
    };
    for (const Case& c : cases) {
        resetSettings();
        const std::string said = loadFrom(c.text);
        EXPECT_EQ(settingOn("sound"), c.soundOn) << c.text;
        if (c.said[0] == '\0') {
            EXPECT_EQ(said, "") << c.text;
        } else {
            EXPECT_EQ(lineCount(said), 1) << said;
            EXPECT_NE(said.find(c.said), std::string::npos) << said;
            EXPECT_NE(said.find(kSettingsFile), std::string::npos) << said;
        }
    }
}

TEST_F(SettingsTest, NulInsideALineIsABadLine) {
    const std::string text("sound = o\0ff\nsound = off\n", 25);
    std::string problems;
    applySettingsText(text, "f", problems);
    EXPECT_NE(problems.find("f line 1 ignored"), std::string::npos) << problems;
    EXPECT_EQ(lineCount(problems), 1);
    EXPECT_FALSE(settingOn("sound"));
}

// A file that is no settings file at all names a few lines, then counts.
TEST_F(SettingsTest, ManyBadLinesGiveAFewMessages) {
    std::string text;
    for (int i = 0; i < 500; ++i) text += "junk\n";
    text += "sound = off\n";
    const std::string said = loadFrom(text);
    EXPECT_EQ(lineCount(said), 11) << said;
    EXPECT_NE(said.find("490 more lines ignored"), std::string::npos) << said;
    EXPECT_FALSE(settingOn("sound"));
}

TEST_F(SettingsTest, UnreadableFileLeavesTheDefaults) {
    std::filesystem::create_directory(kSettingsFile);
    const std::string said = load();
    EXPECT_EQ(lineCount(said), 1);
    EXPECT_NE(said.find("cannot read"), std::string::npos) << said;
    EXPECT_TRUE(settingOn("sound"));
    EXPECT_EQ(load().size(), said.size());
}

TEST_F(SettingsTest, MissingFileSaysNothing) {
    EXPECT_EQ(load(), "");
    EXPECT_TRUE(settingOn("sound"));
}

// A game folder that cannot be made: the change holds for this run, and the
// player reads why it will not be kept.
TEST_F(SettingsTest, FailedWriteIsNamed) {
    writeFileBytes("notafolder", {'x'});
    std::snprintf(g_filePlaces.gameFolder, sizeof g_filePlaces.gameFolder, "%s",
                  (dir.path() / "notafolder/brask").c_str());
    ::testing::internal::CaptureStderr();
    changeSettingOn("sound", false);
    flushSettings();
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("could not write"), std::string::npos) << said;
    EXPECT_NE(said.find(kSettingsFile), std::string::npos) << said;
    EXPECT_FALSE(settingOn("sound"));
}

// Changes in quick succession: the file ends with the last of them.
TEST_F(SettingsTest, LastOfManyChangesIsKept) {
    for (int i = 0; i < 101; ++i) changeSettingOn("sound", i % 2 == 0);
    flushSettings();
    resetSettings();
    EXPECT_EQ(load(), "");
    EXPECT_TRUE(settingOn("sound"));
    EXPECT_EQ(dir.entries(), std::vector<std::string>{kSettingsFile});
}

}  // namespace
