/*
 * Reads files of many kinds through platform::fileRead and checks the status, the bytes handed
 * back and that no call hangs. A table lays out one kind of file at a time in a fresh temporary
 * folder, and relative names resolve there. Permission is tried as an ordinary user, since root
 * could read the file anyway. The last test sends FIFOs and a folder through the palette, picture
 * and sound loaders, which should fall back or come back empty.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/platform.h"
#include "platform/wav_reader.h"
#include "support/plain_user.h"
#include "support/temp_dir.h"
#include "video/palette.h"

namespace {

namespace fs = std::filesystem;
using platform::FileStatus;

// The bytes repeat only after 256 places, so a block that is lost or shifted shows up unless it is
// a multiple of that. A shorter pattern is the start of a longer one: the first 1480 bytes of
// pattern(1481) equal pattern(1480).
std::vector<uint8_t> pattern(size_t size) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 13 + 1);
    return bytes;
}

// Whatever the name holds, the read returns at once: a FIFO without a writer
// or a device would block a plain open or read for ever, and then this alarm
// ends the test.
TEST(FileRead, OnlyARegularFileIsRead) {
    struct Case {
        const char* what;
        const char* name;
        std::function<void()> prepare;
        size_t maxBytes;
        FileStatus status;
        size_t size;  // bytes given back
    };
    // A file of exactly the limit is ok, while one byte more is tooLarge and still gives back the
    // first 1480 bytes. The refused kinds give back nothing. Links are judged by what they lead
    // to, so a dangling one counts as notFound.
    const Case cases[] = {
        {"regular file", "file.dat", [] { writeFileBytes("file.dat", pattern(1480)); }, 1480, FileStatus::ok, 1480},
        {"shorter than the limit", "file.dat", [] { writeFileBytes("file.dat", pattern(200)); }, 1480, FileStatus::ok,
         200},
        {"empty", "file.dat", [] { writeFileBytes("file.dat", {}); }, 1480, FileStatus::ok, 0},
        {"one byte past the limit", "file.dat", [] { writeFileBytes("file.dat", pattern(1481)); }, 1480,
         FileStatus::tooLarge, 1480},
        {"larger than one read", "file.dat", [] { writeFileBytes("file.dat", pattern(200000)); }, 300000,
         FileStatus::ok, 200000},
        {"through a symlink", "link.dat",
         [] {
             writeFileBytes("file.dat", pattern(148));
             fs::create_symlink("file.dat", "link.dat");
         },
         1480, FileStatus::ok, 148},
        {"missing", "file.dat", [] {}, 1480, FileStatus::notFound, 0},
        {"dangling symlink", "link.dat", [] { fs::create_symlink("gone.dat", "link.dat"); }, 1480,
         FileStatus::notFound, 0},
        {"folder", "file.dat", [] { fs::create_directory("file.dat"); }, 1480, FileStatus::notRegular, 0},
        {"FIFO without a writer", "file.dat", [] { mkfifo("file.dat", 0600); }, 1480, FileStatus::notRegular, 0},
        {"endless device", "/dev/zero", [] {}, 1480, FileStatus::notRegular, 0},
        {"terminal device", "/dev/tty", [] {}, 1480, FileStatus::notRegular, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ASSERT_TRUE(dir.ok());
        c.prepare();
        // A device may be absent on the machine that runs the tests; its case is then passed over.
        if (c.name[0] == '/' && !fs::exists(c.name)) continue;

        // Five bytes that are in no expected result: a read that appended, or that left the vector
        // alone on failure, would fail the size check.
        std::vector<uint8_t> bytes(5, 0xEE);  // whatever was there goes
        alarm(10);
        const FileStatus status = platform::fileRead(c.name, c.maxBytes, bytes);
        // Cancelled before the checks, so that the alarm covers the read alone.
        alarm(0);
        EXPECT_EQ(status, c.status);
        ASSERT_EQ(bytes.size(), c.size);
        // For a size of 0 this is an empty vector, so the refused cases need no branch of their
        // own.
        const std::vector<uint8_t> expected = pattern(c.size);
        EXPECT_EQ(bytes, expected);
    }
}

TEST(FileRead, UnreadableFileIsNoPermission) {
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    writeFileBytes("save2.dat", pattern(1480));
    // The owner may write but not read, so the file exists and is regular and only the permission
    // can fail.
    chmod("save2.dat", 0200);
    // The folder is given away as well, so that the ordinary user can reach the file inside it.
    ASSERT_TRUE(plainUser::give(dir.path()) && plainUser::give("save2.dat"));
    EXPECT_TRUE(plainUser::run([] {
        std::vector<uint8_t> bytes;
        return platform::fileRead("save2.dat", 1480, bytes) == FileStatus::noPermission && bytes.empty();
    }));
}

// The three data files are read the same way: a FIFO (or a folder) under
// their names is a missing file, and start-up or the quit goes on at once.
TEST(FileRead, DataFilesThatAreNoRegularFilesCountAsMissing) {
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    ASSERT_EQ(mkfifo("palette.bmp", 0600), 0);
    ASSERT_EQ(mkfifo("delay.wav", 0600), 0);
    fs::create_directory("quelm4ra.bmp");
    // Loading with no file name gives the colours to compare with: a FIFO in place of the palette
    // file must lead to the same entries.
    const std::unique_ptr<Palette> standard(loadPalette(nullptr));
    platform::Rgb colours[256] = {};

    // One alarm spans all three loads; a single one that blocks is enough to end the test.
    alarm(10);
    const std::unique_ptr<Palette> palette(loadPalette("palette.bmp"));
    platform::Image8 picture = platform::imageLoadBmp("quelm4ra.bmp", colours);
    const platform::WavSound sound = platform::wavLoad("delay.wav");
    alarm(0);

    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(std::memcmp(palette->entries, standard->entries, sizeof standard->entries), 0);
    EXPECT_EQ(picture.pixels, nullptr);
    EXPECT_TRUE(sound.empty());
    platform::imageFree(picture);
}

}  // namespace
