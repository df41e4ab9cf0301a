// Lines added to a log the game keeps (the history of rounds). Each line
// goes out in one write to a file opened for appending, so a line is either
// there whole or, after a power loss, cut at its end; the next line then
// starts on a line of its own.
#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_errors.h"
#include "platform/file_links.h"
#include "platform/platform.h"

namespace platform {
namespace {

// true when the file's last byte is not a line end (a cut line).
bool endsMidLine(int descriptor, off_t size) {
    if (size == 0) return false;
    char last = '\n';
    return pread(descriptor, &last, 1, size - 1) == 1 && last != '\n';
}

bool writeAll(int descriptor, const char* bytes, size_t size) {
    while (size > 0) {
        const ssize_t written = write(descriptor, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

}  // namespace

FileStatus fileAppendLine(const char* fileName, const char* text, size_t size) {
    if (fileName == nullptr || fileName[0] == '\0' || (text == nullptr && size > 0)) return FileStatus::failed;
    // The same links and files as a save: a link another user planted does
    // not choose the file the line goes to.
    std::string target;
    if (!followPlayersLinks(fileName, target)) return fileStatusOf(errno);
    // O_NONBLOCK: a FIFO of that name must not hold the writer up.
    const int descriptor =
        open(target.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0) return errno == ELOOP ? FileStatus::noPermission : fileStatusOf(errno);
    struct stat status {};
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(descriptor);
        return FileStatus::notRegular;
    }
    if (!playerMayChange(status)) {
        close(descriptor);
        return FileStatus::noPermission;
    }
    std::string line;
    line.reserve(size + 2);
    // The reader needs read access for the check; without it the line is
    // still added, on the chance that the file ends cleanly.
    const int reader = open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (reader >= 0) {
        struct stat readStatus {};
        if (fstat(reader, &readStatus) == 0 && readStatus.st_ino == status.st_ino &&
            endsMidLine(reader, readStatus.st_size))
            line.push_back('\n');
        close(reader);
    }
    if (size > 0) line.append(text, size);
    line.push_back('\n');
    int error = 0;
    if (!writeAll(descriptor, line.data(), line.size())) error = errno != 0 ? errno : EIO;
    if (error == 0 && fdatasync(descriptor) != 0) error = errno;
    if (close(descriptor) != 0 && error == 0) error = errno;
    return error == 0 ? FileStatus::ok : fileStatusOf(error);
}

}  // namespace platform
