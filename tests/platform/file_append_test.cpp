// Lines appended to the history: whole lines, a fresh line after a cut one.
#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>

#include "platform/platform.h"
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
