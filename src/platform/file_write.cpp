// Replacing a save without ever leaving it half-written: the new bytes go to
// a temporary file beside it, and only a complete, flushed copy is renamed
// over the old one. A crash, a full disk or a failing write leaves the old
// file as it was.
//
// The replacement must not surprise the player either: a file the player may
// not write (no write bit, or another user's) is left alone; a symlink the
// player made is written through to the file it names, which is replaced in
// its own folder, while one another user made is not followed at all; and
// where the folder takes no new files but the file itself may be written,
// the file is rewritten in place, the one way left.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_errors.h"
#include "platform/file_links.h"
#include "platform/platform.h"

namespace platform {
namespace {

constexpr const char* kTemporaryTag = ".tmp-";
constexpr size_t kTemporaryRandomChars = 6;  // the XXXXXX of mkostemp
constexpr int kMaxLinkHops = 40;

// The folder of fileName, for the temporary file and the folder flush.
std::string folderOf(const std::string& fileName) {
    const size_t slash = fileName.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return fileName.substr(0, slash);
}

std::string baseNameOf(const std::string& fileName) {
    const size_t slash = fileName.rfind('/');
    return slash == std::string::npos ? fileName : fileName.substr(slash + 1);
}

std::string joinPath(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// A write past the file-size limit (ulimit -f) would otherwise end the whole
// game with SIGXFSZ; ignored, the write fails with EFBIG like a full disk.
// Set on every save, so nothing that changed it meanwhile can bring it back.
void ignoreFileSizeSignal() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, nullptr);
}

// In a folder others may write to (a shared 1777 one the game was started
// in), anyone can plant "lastround.rpl -> ~/.bashrc" and have the player's
// next save overwrite that file. So, as the kernel does in sticky folders, a
// link is followed only when the player owns it; refused, the player hears
// why, since the save itself only says NO PERMISSION.
bool linkIsPlayers(const std::string& link, const struct stat& info) {
    if (info.st_uid == ::geteuid()) return true;
    std::fprintf(stderr,
                 "brask: not writing through %s: the link belongs to another user (uid %u), and the game follows "
                 "only links of the player's own\n",
                 link.c_str(), static_cast<unsigned>(info.st_uid));
    return false;
}

// The file fileName finally names, following symlinks of the player's own
// (also one that points to nothing yet: the file is then made where it
// points). false with errno set when the chain cannot or may not be followed.
bool followLinks(const char* fileName, std::string& target) {
    target = fileName;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat info;
        if (::lstat(target.c_str(), &info) != 0) return errno == ENOENT;
        if (!S_ISLNK(info.st_mode)) return true;
        if (!linkIsPlayers(target, info)) {
            errno = EACCES;
            return false;
        }
        char link[PATH_MAX];
        const ssize_t length = ::readlink(target.c_str(), link, sizeof link);
        if (length < 0) return false;
        if (static_cast<size_t>(length) >= sizeof link) {
            errno = ENAMETOOLONG;
            return false;
        }
        const std::string linked(link, static_cast<size_t>(length));
        target = linked[0] == '/' ? linked : joinPath(folderOf(target), linked);
    }
    errno = ELOOP;
    return false;
}

// Root may write any file, so the bits are read as they stand: a file with
// no owner write bit, or one of another user, is not the player's to replace.
bool mayReplace(const struct stat& existing) {
    return existing.st_uid == ::geteuid() && (existing.st_mode & S_IWUSR) != 0;
}

bool isTemporaryOf(const char* entry, const std::string& base) {
    const size_t prefix = base.size() + std::strlen(kTemporaryTag);
    return std::strlen(entry) == prefix + kTemporaryRandomChars && std::strncmp(entry, base.c_str(), base.size()) == 0 &&
           std::strncmp(entry + base.size(), kTemporaryTag, std::strlen(kTemporaryTag)) == 0;
}

// A save killed half-way leaves its temporary file behind; the next save of
// the same file clears every such leftover of the player's.
void removeStaleTemporaries(const std::string& folder, const std::string& base) {
    DIR* entries = ::opendir(folder.c_str());
    if (entries == nullptr) return;
    while (const dirent* entry = ::readdir(entries)) {
        if (!isTemporaryOf(entry->d_name, base)) continue;
        const std::string path = joinPath(folder, entry->d_name);
        struct stat info;
        if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid())
            ::unlink(path.c_str());
    }
    ::closedir(entries);
}

// false with errno set on failure.
bool writeAll(int fd, const uint8_t* bytes, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (written == 0) {  // no progress: treat as a failure, never spin
            errno = EIO;
            return false;
        }
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// Best effort: makes the rename itself durable. A folder that cannot be
// opened or flushed does not undo a save that is already in place.
void flushFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Outcomes the game names (not found, no permission, disk full, ...) need no
// word more; any other reason is the system's, said on stderr, since the
// screen can only say FAILED.
FileStatus statusOf(const char* fileName, int error) {
    const FileStatus status = fileStatusOf(error);
    if (status == FileStatus::failed)
        std::fprintf(stderr, "brask: cannot write %s: %s\n", fileName, std::strerror(error));
    return status;
}

// Not atomic: a failure part-way may leave the file part old, part new.
FileStatus writeInPlace(const std::string& target, const struct stat& existing, const uint8_t* bytes, size_t size) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return statusOf(target.c_str(), errno);
    struct stat opened;
    if (::fstat(fd, &opened) != 0 || opened.st_dev != existing.st_dev || opened.st_ino != existing.st_ino) {
        ::close(fd);
        std::fprintf(stderr, "brask: cannot write %s: another file took its place meanwhile\n", target.c_str());
        return FileStatus::failed;
    }
    int error = 0;
    if (!writeAll(fd, bytes, size) || ::ftruncate(fd, static_cast<off_t>(size)) != 0 || ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    return error == 0 ? FileStatus::ok : statusOf(target.c_str(), error);
}

}  // namespace

bool followPlayersLinks(const char* fileName, std::string& target) { return followLinks(fileName, target); }

bool playerMayChange(const struct stat& existing) { return mayReplace(existing); }

FileStatus fileWriteAtomic(const char* fileName, const uint8_t* bytes, size_t size) {
    if (fileName == nullptr || fileName[0] == '\0' || (bytes == nullptr && size > 0)) return FileStatus::failed;
    ignoreFileSizeSignal();

    std::string target;
    if (!followLinks(fileName, target)) return statusOf(fileName, errno);

    // A file being replaced keeps its permission bits, as it would if it were
    // rewritten in place; a new one is readable by its owner only.
    mode_t mode = S_IRUSR | S_IWUSR;
    struct stat existing;
    const bool exists = ::lstat(target.c_str(), &existing) == 0;
    if (!exists && errno != ENOENT) return statusOf(fileName, errno);
    if (exists) {
        if (!S_ISREG(existing.st_mode)) return FileStatus::notRegular;
        if (!mayReplace(existing)) return FileStatus::noPermission;
        mode = existing.st_mode & 0777;
    }

    const std::string folder = folderOf(target);
    removeStaleTemporaries(folder, baseNameOf(target));
    std::string temporary = target + kTemporaryTag + std::string(kTemporaryRandomChars, 'X');
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (exists && (error == EACCES || error == EPERM)) return writeInPlace(target, existing, bytes, size);
        return statusOf(fileName, error);
    }

    int error = 0;
    if (::fchmod(fd, mode) != 0 || !writeAll(fd, bytes, size) || ::fsync(fd) != 0) error = errno;
    // close is checked too: some file systems report a failed write only here.
    // It is never retried, since the descriptor is gone either way.
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        return statusOf(fileName, error);
    }
    flushFolder(folder);
    return FileStatus::ok;
}

}  // namespace platform
