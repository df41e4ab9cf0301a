#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>

#include "platform/platform.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> pattern(size_t size, uint8_t seed) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 7);
    return bytes;
}

mode_t modeOf(const char* file) {
    struct stat info {};
    stat(file, &info);
    return info.st_mode & 0777;
}

// Writes beyond limit bytes of any file fail (EFBIG) for as long as it lives:
// a full disk that even root cannot write past.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit) {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit lowered = previous_;
        lowered.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

TEST(FileWriteAtomic, NewFileHoldsTheBytesWithOwnerOnlyMode) {
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    const mode_t oldMask = umask(0);  // the mode must not depend on the umask
    const auto bytes = pattern(1480, 3);
    const bool written = platform::fileWriteAtomic("save1.dat", bytes.data(), bytes.size());
    umask(oldMask);

    ASSERT_TRUE(written);
    EXPECT_EQ(readFileBytes("save1.dat"), bytes);
    EXPECT_EQ(modeOf("save1.dat"), 0600u);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"save1.dat"});
}

TEST(FileWriteAtomic, ReplacesTheWholeOldContentAndKeepsItsMode) {
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    writeFileBytes("save2.dat", pattern(4000, 9));
    chmod("save2.dat", 0644);

    const auto bytes = pattern(1480, 1);
    ASSERT_TRUE(platform::fileWriteAtomic("save2.dat", bytes.data(), bytes.size()));
    EXPECT_EQ(readFileBytes("save2.dat"), bytes);  // nothing of the longer old file is left
    EXPECT_EQ(modeOf("save2.dat"), 0644u);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"save2.dat"});
}

TEST(FileWriteAtomic, WritesIntoAnotherFolderByPath) {
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    fs::create_directory("games");
    const auto bytes = pattern(148, 5);
    ASSERT_TRUE(platform::fileWriteAtomic("games/save4.dat", bytes.data(), bytes.size()));
    EXPECT_EQ(readFileBytes("games/save4.dat"), bytes);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"games"});
}

// Every failure leaves the folder exactly as it was: the old file with its
// old bytes, and no temporary file.
TEST(FileWriteAtomic, FailuresLeaveTheOldFileAndNoTemporaryFile) {
    struct Case {
        const char* what;
        const char* target;
        std::function<void()> prepare;
        rlim_t sizeLimit;  // 0: none
    };
    const auto old = pattern(1480, 77);
    const std::vector<Case> cases = {
        {"disk full part way (short write, then a failing one)", "save3.dat",
         [&] { writeFileBytes("save3.dat", old); }, 1000},
        {"disk full at once", "save3.dat", [&] { writeFileBytes("save3.dat", old); }, 1},
        {"target is a folder, so the rename fails", "save3.dat",
         [&] {
             fs::create_directory("save3.dat");
             writeFileBytes("save3.dat/inside", old);
         },
         0},
        {"folder of the target is a file", "blocker/save3.dat", [&] { writeFileBytes("blocker", old); }, 0},
        {"folder of the target does not exist", "missing/save3.dat", [] {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ASSERT_TRUE(dir.ok());
        c.prepare();
        const auto before = dir.entries();

        const auto bytes = pattern(1480, 2);
        bool written = true;
        if (c.sizeLimit > 0) {
            FileSizeLimit limit(c.sizeLimit);
            written = platform::fileWriteAtomic(c.target, bytes.data(), bytes.size());
        } else {
            written = platform::fileWriteAtomic(c.target, bytes.data(), bytes.size());
        }

        EXPECT_FALSE(written);
        EXPECT_EQ(dir.entries(), before);
        if (fs::is_regular_file("save3.dat")) {
            EXPECT_EQ(readFileBytes("save3.dat"), old);
        }
        if (fs::is_directory("save3.dat")) {
            EXPECT_EQ(readFileBytes("save3.dat/inside"), old);
        }
        if (fs::is_regular_file("blocker")) {
            EXPECT_EQ(readFileBytes("blocker"), old);
        }
    }
}

}  // namespace
