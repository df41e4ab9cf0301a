/*
 * Exercises platform::fileWriteAtomic on the real file system: what ends up in the target, which
 * mode it has, and what else is in the folder afterwards. Most tests lay out files in a temporary
 * folder, note its listing, save a byte pattern with a different seed from the old one, and
 * compare. Failures are forced with file-size limits, odd file types, permission bits and other
 * owners. Limits, the umask and similar process-wide settings are put back, because later tests
 * run in the same process.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>

#include "platform/platform.h"
#include "support/plain_user.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Two different seeds give bytes that differ at every index, so a mix of old and new content
// cannot go unnoticed. Seed 3 starts 3, 10, 17, and values wrap at 256.
std::vector<uint8_t> pattern(size_t size, uint8_t seed) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 7);
    return bytes;
}

// Follows symlinks, so it tells the mode of the file behind a link. A file that is missing gives
// 0, since info starts out zeroed.
mode_t modeOf(const char* file) {
    struct stat info {};
    stat(file, &info);
    return info.st_mode & 0777;
}

// Writes beyond limit bytes of any file fail (EFBIG) for as long as it lives:
// a full disk that even root cannot write past.
class FileSizeLimit {
public:
    // The signal is ignored before the limit drops, because a write past the limit raises SIGXFSZ,
    // which by default ends the process. Only the soft limit is lowered; the hard one stays, so an
    // ordinary user can raise the soft one again.
    explicit FileSizeLimit(rlim_t limit) {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit lowered = previous_;
        lowered.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    // Undone in reverse: the limit goes up before the old handler returns, so no write can meet
    // the low limit with the default action in place.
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
    const platform::FileStatus status = platform::fileWriteAtomic("save1.dat", bytes.data(), bytes.size());
    // Put back before the first ASSERT, which would leave the test early and keep the open mask
    // for the tests that follow.
    umask(oldMask);

    ASSERT_EQ(status, platform::FileStatus::ok);
    EXPECT_EQ(readFileBytes("save1.dat"), bytes);
    // With the mask cleared, a file created with 0666 would show up as 0666, so the 0600 has to
    // come from the write itself.
    EXPECT_EQ(modeOf("save1.dat"), 0600u);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"save1.dat"});
}

TEST(FileWriteAtomic, ReplacesTheWholeOldContentAndKeepsItsMode) {
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    // The old file is 2520 bytes longer than the new one, so writing over it without cutting it
    // would leave a tail.
    writeFileBytes("save2.dat", pattern(4000, 9));
    // Differs from the 0600 that a new file gets, so a replacement that forgot to copy the mode
    // would be seen.
    chmod("save2.dat", 0644);

    const auto bytes = pattern(1480, 1);
    ASSERT_EQ(platform::fileWriteAtomic("save2.dat", bytes.data(), bytes.size()), platform::FileStatus::ok);
    EXPECT_EQ(readFileBytes("save2.dat"), bytes);  // nothing of the longer old file is left
    EXPECT_EQ(modeOf("save2.dat"), 0644u);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"save2.dat"});
}

TEST(FileWriteAtomic, WritesIntoAnotherFolderByPath) {
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    fs::create_directory("games");
    const auto bytes = pattern(148, 5);
    ASSERT_EQ(platform::fileWriteAtomic("games/save4.dat", bytes.data(), bytes.size()), platform::FileStatus::ok);
    EXPECT_EQ(readFileBytes("games/save4.dat"), bytes);
    // A temporary file made in the working folder instead of beside the target would be listed
    // here.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"games"});
}

// Every failure leaves the folder exactly as it was: the old file with its
// old bytes, and no temporary file.
TEST(FileWriteAtomic, FailuresLeaveTheOldFileAndNoTemporaryFile) {
    // One way to fail: prepare builds the scene, target is the name to save under, and status is
    // the answer expected.
    struct Case {
        const char* what;
        const char* target;
        std::function<void()> prepare;
        rlim_t sizeLimit;  // 0: none
        platform::FileStatus status;
    };
    const auto old = pattern(1480, 77);
    // With a limit of 1000, a save of 1480 bytes gets 1000 bytes in and fails on the other 480;
    // with a limit of 1 only a single byte goes in. A path through a regular file counts as
    // notFound, just like a missing folder, while a link that leads to itself is a plain failed.
    const std::vector<Case> cases = {
        {"disk full part way (short write, then a failing one)", "save3.dat",
         [&] { writeFileBytes("save3.dat", old); }, 1000, platform::FileStatus::diskFull},
        {"disk full at once", "save3.dat", [&] { writeFileBytes("save3.dat", old); }, 1,
         platform::FileStatus::diskFull},
        {"target is a folder", "save3.dat",
         [&] {
             fs::create_directory("save3.dat");
             writeFileBytes("save3.dat/inside", old);
         },
         0, platform::FileStatus::notRegular},
        {"target is a FIFO", "save3.dat", [] { mkfifo("save3.dat", 0600); }, 0, platform::FileStatus::notRegular},
        {"target has no write bit", "save3.dat",
         [&] {
             writeFileBytes("save3.dat", old);
             // Renaming a new file over an old one needs only a writable folder, so this refusal
             // has to come from looking at the file's own mode.
             chmod("save3.dat", 0444);
         },
         0, platform::FileStatus::noPermission},
        {"folder of the target is a file", "blocker/save3.dat", [&] { writeFileBytes("blocker", old); }, 0,
         platform::FileStatus::notFound},
        {"folder of the target does not exist", "missing/save3.dat", [] {}, 0, platform::FileStatus::notFound},
        {"symlink loop", "save3.dat", [] { fs::create_symlink("save3.dat", "save3.dat"); }, 0,
         platform::FileStatus::failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ASSERT_TRUE(dir.ok());
        // Runs before the limit is lowered; otherwise the 1480 old bytes could not be laid down
        // either.
        c.prepare();
        const auto before = dir.entries();
        // Looks at the name itself without following it, so the looping link is seen as a link and
        // a missing file as not found, and neither throws.
        const auto typeBefore = fs::symlink_status("save3.dat").type();

        const auto bytes = pattern(1480, 2);
        platform::FileStatus status = platform::FileStatus::ok;
        if (c.sizeLimit > 0) {
            // Lives only for this block, so the limit is lifted before the checks and their
            // output.
            FileSizeLimit limit(c.sizeLimit);
            status = platform::fileWriteAtomic(c.target, bytes.data(), bytes.size());
        } else {
            status = platform::fileWriteAtomic(c.target, bytes.data(), bytes.size());
        }

        EXPECT_EQ(status, c.status);
        EXPECT_EQ(dir.entries(), before);
        EXPECT_EQ(fs::symlink_status("save3.dat").type(), typeBefore);
        // Following the looping link is an error that would throw without this argument. The three
        // checks below then apply only where the case has made such a file or folder.
        std::error_code noThrow;
        if (fs::is_regular_file("save3.dat", noThrow)) {
            EXPECT_EQ(readFileBytes("save3.dat"), old);
        }
        if (fs::is_directory("save3.dat", noThrow)) {
            EXPECT_EQ(readFileBytes("save3.dat/inside"), old);
        }
        if (fs::is_regular_file("blocker", noThrow)) {
            EXPECT_EQ(readFileBytes("blocker"), old);
        }
    }
}

// Replacing another user's file would make it ours, so it is refused even
// where the bits would let us write it.
TEST(FileWriteAtomic, AnotherUsersFileIsNotReplaced) {
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    const auto old = pattern(1480, 4);
    writeFileBytes("save5.dat", old);
    // Everyone may write, so only the owner is left as a reason to refuse.
    chmod("save5.dat", 0666);
    // The other user must differ from the one running the test, so if that is already kNobody the
    // id below it is used.
    const uid_t other = geteuid() == plainUser::kNobody ? plainUser::kNobody - 1 : plainUser::kNobody;
    // A group of -1 leaves the group as it is. Giving a file away normally takes root, so
    // elsewhere the test is skipped rather than failed.
    if (chown("save5.dat", other, static_cast<gid_t>(-1)) != 0) GTEST_SKIP() << "no way to give a file away here";

    const auto bytes = pattern(1480, 8);
    EXPECT_EQ(platform::fileWriteAtomic("save5.dat", bytes.data(), bytes.size()), platform::FileStatus::noPermission);
    EXPECT_EQ(readFileBytes("save5.dat"), old);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"save5.dat"});
}

// The link stays a link; the file it names is replaced in its own folder,
// where no temporary file is left either.
TEST(FileWriteAtomic, SymlinksAreWrittenThroughToTheirTarget) {
    // Here target is the file at the end of the links, the one that must receive the bytes.
    struct Case {
        const char* what;
        std::function<void()> link;
        const char* target;
    };
    const Case cases[] = {
        {"relative link into another folder", [] { fs::create_symlink("kept/real.dat", "save6.dat"); }, "kept/real.dat"},
        {"absolute link", [] { fs::create_symlink(fs::absolute("kept/real.dat"), "save6.dat"); }, "kept/real.dat"},
        {"link to a link", [] {
             // A link is resolved from the folder it lies in, so the text real.dat inside kept
             // means kept/real.dat, not a file in the working folder.
             fs::create_symlink("real.dat", "kept/middle.dat");
             fs::create_symlink("kept/middle.dat", "save6.dat");
         }, "kept/real.dat"},
        {"link to nothing yet", [] { fs::create_symlink("kept/new.dat", "save6.dat"); }, "kept/new.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ASSERT_TRUE(dir.ok());
        fs::create_directory("kept");
        writeFileBytes("kept/real.dat", pattern(1480, 6));
        // A mode that a new file would not get by itself, so finding it again shows that it was
        // taken over from the file behind the link.
        chmod("kept/real.dat", 0640);
        c.link();
        // Taken after the link is made, because the link to a link puts middle.dat in this folder.
        const auto keptBefore = TempDir::entriesOf("kept");
        const auto before = dir.entries();

        const auto bytes = pattern(1480, 9);
        ASSERT_EQ(platform::fileWriteAtomic("save6.dat", bytes.data(), bytes.size()), platform::FileStatus::ok);
        // A rename onto the link's own name would have turned it into a regular file and left the
        // target old.
        EXPECT_TRUE(fs::is_symlink("save6.dat"));
        EXPECT_EQ(readFileBytes(c.target), bytes);
        EXPECT_EQ(readFileBytes("save6.dat"), bytes);
        EXPECT_EQ(dir.entries(), before);
        std::vector<std::string> keptAfter = keptBefore;
        // Only a link to nothing adds a file. The listing is sorted, so the new name is sorted in
        // before comparing; there is no earlier mode to keep in this case.
        if (std::string(c.target) == "kept/new.dat") {
            keptAfter.push_back("new.dat");
            std::sort(keptAfter.begin(), keptAfter.end());
        } else {
            EXPECT_EQ(modeOf(c.target), 0640u);
        }
        EXPECT_EQ(TempDir::entriesOf("kept"), keptAfter);
    }
}

// In a folder others may write to, a link someone else planted must not
// decide which file the save replaces or creates: nothing is written, the
// link stays as it was, and stderr says why.
TEST(FileWriteAtomic, LinksOfAnotherUserAreNotFollowed) {
    // Here plant makes the links and returns false where a link cannot be given to another user.
    struct Case {
        const char* what;
        std::function<bool()> plant;
    };
    const Case cases[] = {
        {"to the player's own file", [] { return plainUser::plantOthersLink("victim.txt", "save7.dat"); }},
        {"to nothing yet", [] { return plainUser::plantOthersLink("made.txt", "save7.dat"); }},
        {"behind a link of the player's", [] {
             // The first link is the player's and only the second is not, so checking the owner of
             // the first alone would let the save through to victim.txt.
             fs::create_symlink("middle.lnk", "save7.dat");
             return plainUser::plantOthersLink("victim.txt", "middle.lnk");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ASSERT_TRUE(dir.ok());
        const auto victim = pattern(300, 3);
        writeFileBytes("victim.txt", victim);
        if (!c.plant()) GTEST_SKIP() << "no way to give a link away here";
        const auto before = dir.entries();
        // Noted so that a link replaced by one leading elsewhere would be seen; the listing
        // compares names only.
        const fs::path pointsTo = fs::read_symlink("save7.dat");

        const auto bytes = pattern(1480, 5);
        // Capture ends with the fetch two lines below and must do so before the next round starts
        // another.
        testing::internal::CaptureStderr();
        const auto status = platform::fileWriteAtomic("save7.dat", bytes.data(), bytes.size());
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, platform::FileStatus::noPermission);
        EXPECT_EQ(readFileBytes("victim.txt"), victim);
        // Covers the link to nothing as well: made.txt must not have been created.
        EXPECT_EQ(dir.entries(), before);
        EXPECT_EQ(fs::read_symlink("save7.dat"), pointsTo);
        EXPECT_NE(said.find("another user"), std::string::npos) << said;
    }
}

// A folder that takes no new file, holding a save the player may write: the
// save is rewritten in place (the same file, all of it new). Without a file
// there is nothing the player may write.
TEST(FileWriteAtomic, ReadOnlyFolderWithAWritableFileIsWrittenInPlace) {
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    fs::create_directory("locked");
    writeFileBytes("locked/save7.dat", pattern(2000, 1));
    // The folders and the save all change hands first, so the later refusal comes from the mode of
    // locked and not from a foreign owner.
    ASSERT_TRUE(plainUser::give(dir.path()) && plainUser::give("locked") && plainUser::give("locked/save7.dat"));
    // Without the write bit no file can be created or renamed in the folder, so neither a
    // temporary file nor a replacement is possible.
    chmod("locked", 0555);
    struct stat before {};
    stat("locked/save7.dat", &before);

    const auto bytes = pattern(1480, 5);
    // Both saves run as the ordinary user, since root would not be stopped by the folder's mode.
    // save7.dat exists and is written; save8.dat would have to be created and is refused.
    const bool asExpected = plainUser::run([&] {
        return platform::fileWriteAtomic("locked/save7.dat", bytes.data(), bytes.size()) == platform::FileStatus::ok &&
               platform::fileWriteAtomic("locked/save8.dat", bytes.data(), bytes.size()) ==
                   platform::FileStatus::noPermission;
    });
    // The write bit comes back before anything is checked, because files in a folder without it
    // cannot be deleted by an ordinary owner.
    chmod("locked", 0755);

    EXPECT_TRUE(asExpected);
    // The old save had 2000 bytes, so equality also shows that the 520 left over were cut off.
    EXPECT_EQ(readFileBytes("locked/save7.dat"), bytes);
    struct stat after {};
    stat("locked/save7.dat", &after);
    // The same inode means the file was written in place; a replacement by rename would have
    // brought a new one.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(TempDir::entriesOf("locked"), std::vector<std::string>{"save7.dat"});
}

// What a save killed half-way left goes with the next save of that file;
// leftovers of other files, and names that only look alike, stay.
TEST(FileWriteAtomic, NextSaveRemovesLeftoverTemporaryFilesOfThatFile) {
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    // A leftover is the file's name, then .tmp- and six more characters. The first two match for
    // save3.dat; the others belong to another file, have seven or no characters at the end, or
    // start with a different letter.
    for (const char* name : {"save3.dat.tmp-a1B2c3", "save3.dat.tmp-zzzzzz", "save4.dat.tmp-a1B2c3",
                             "save3.dat.tmp-toolong", "save3.dat.tmp-", "xsave3.dat.tmp-a1B2c3"})
        writeFileBytes(name, pattern(700, 2));
    // The ending folder has six characters and so fits the pattern by name; it stays because it is
    // a directory.
    fs::create_directory("save3.dat.tmp-folder");

    const auto bytes = pattern(1480, 3);
    ASSERT_EQ(platform::fileWriteAtomic("save3.dat", bytes.data(), bytes.size()), platform::FileStatus::ok);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"save3.dat", "save3.dat.tmp-", "save3.dat.tmp-folder",
                                                       "save3.dat.tmp-toolong", "save4.dat.tmp-a1B2c3",
                                                       "xsave3.dat.tmp-a1B2c3"}));
}

// Nothing here touches SIGXFSZ first: the write itself must not end the
// process when it meets the file-size limit.
TEST(FileWriteAtomic, FileSizeLimitIsADiskFullNotTheEndOfTheGame) {
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    const auto old = pattern(1480, 7);
    writeFileBytes("save9.dat", old);
    // Set to the default, which ends the process, so that an ignored signal left from elsewhere
    // cannot hide a write that fails to guard itself.
    std::signal(SIGXFSZ, SIG_DFL);
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit lowered = previous;
    // The save of 1480 bytes meets the limit after 1000.
    lowered.rlim_cur = 1000;
    setrlimit(RLIMIT_FSIZE, &lowered);
    const auto bytes = pattern(1480, 1);
    const platform::FileStatus status = platform::fileWriteAtomic("save9.dat", bytes.data(), bytes.size());
    // Raised again before the checks, so that their own output cannot run into the limit.
    setrlimit(RLIMIT_FSIZE, &previous);

    EXPECT_EQ(status, platform::FileStatus::diskFull);
    EXPECT_EQ(readFileBytes("save9.dat"), old);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"save9.dat"});
}

}  // namespace
