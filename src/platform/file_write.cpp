// Replacing a file without ever leaving it half-written: the new bytes go to a
// temporary file beside it, and only a complete, flushed copy is renamed over
// the old one. A crash, a full disk or a failing write leaves the old file as
// it was.
#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/platform.h"

namespace platform {
namespace {

// The folder of fileName, for the temporary file and the folder flush.
std::string folderOf(const std::string& fileName) {
    const size_t slash = fileName.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return fileName.substr(0, slash);
}

bool writeAll(int fd, const uint8_t* bytes, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (written == 0) return false;  // no progress: treat as a failure, never spin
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

}  // namespace

bool fileWriteAtomic(const char* fileName, const uint8_t* bytes, size_t size) {
    if (fileName == nullptr || fileName[0] == '\0' || (bytes == nullptr && size > 0)) return false;
    const std::string target(fileName);

    // A file being replaced keeps its permission bits, as it would if it were
    // rewritten in place; a new one is readable by its owner only.
    mode_t mode = S_IRUSR | S_IWUSR;
    struct stat existing;
    if (::stat(fileName, &existing) == 0 && S_ISREG(existing.st_mode)) mode = existing.st_mode & 0777;

    std::string temporary = target + ".tmp-XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return false;

    bool ok = ::fchmod(fd, mode) == 0;
    ok = ok && writeAll(fd, bytes, size);
    ok = ok && ::fsync(fd) == 0;
    // close is checked too: some file systems report a failed write only here.
    // It is never retried, since the descriptor is gone either way.
    if (::close(fd) != 0) ok = false;
    ok = ok && ::rename(temporary.c_str(), fileName) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    flushFolder(folderOf(target));
    return true;
}

}  // namespace platform
