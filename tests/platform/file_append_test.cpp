// Lines appended to the history: whole lines, a fresh line after a cut one.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/platform.h"
#include "support/plain_user.h"
#include "support/temp_dir.h"

namespace {

std::string contents(const char* file) {
    const std::vector<uint8_t> bytes = readFileBytes(file);
    return std::string(bytes.begin(), bytes.end());
}

platform::FileStatus append(const char* file, const std::string& text) {
    return platform::fileAppendLine(file, text.data(), text.size());
}

}  // namespace

TEST(FileAppend, MakesAPrivateFileAndAddsWholeLines) {
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    ASSERT_EQ(append("log", "one"), platform::FileStatus::ok);
    ASSERT_EQ(append("log", "two"), platform::FileStatus::ok);
    EXPECT_EQ(contents("log"), "one\ntwo\n");
    struct stat status {};
    ASSERT_EQ(stat("log", &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST(FileAppend, ALineAfterACutOneStandsOnItsOwn) {
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    writeFileBytes("log", {'o', 'k', '\n', '{', '"', 'c', 'u'});
    ASSERT_EQ(append("log", "next"), platform::FileStatus::ok);
    EXPECT_EQ(contents("log"), "ok\n{\"cu\nnext\n");
}

TEST(FileAppend, NeverWritesIntoAFolderOrFifo) {
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    ASSERT_EQ(mkfifo("fifo", 0600), 0);
    ASSERT_EQ(mkdir("folder", 0700), 0);
    // Nobody reads the FIFO: a blocking open would hang here.
    EXPECT_NE(append("fifo", "line"), platform::FileStatus::ok);
    EXPECT_NE(append("folder", "line"), platform::FileStatus::ok);
    EXPECT_EQ(append("", "line"), platform::FileStatus::failed);
}

// As for saves: a link another user planted does not decide where the line
// goes, and another user's file is not the player's to add to.
TEST(FileAppend, KeepsToThePlayersOwnLinksAndFiles) {
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    writeFileBytes("victim.txt", {'x', '\n'});
    if (!plainUser::plantOthersLink("victim.txt", "history.jsonl")) GTEST_SKIP() << "no way to give a link away here";
    testing::internal::CaptureStderr();
    EXPECT_EQ(append("history.jsonl", "line"), platform::FileStatus::noPermission);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("another user"), std::string::npos);
    EXPECT_EQ(contents("victim.txt"), "x\n");

    std::filesystem::create_symlink("victim.txt", "mine.lnk");
    EXPECT_EQ(append("mine.lnk", "through"), platform::FileStatus::ok);
    EXPECT_EQ(contents("victim.txt"), "x\nthrough\n");

    writeFileBytes("theirs.jsonl", {'y', '\n'});
    ASSERT_EQ(::chown("theirs.jsonl", plainUser::kNobody, plainUser::kNobody), 0);
    EXPECT_EQ(append("theirs.jsonl", "line"), platform::FileStatus::noPermission);
    EXPECT_EQ(contents("theirs.jsonl"), "y\n");
}
