// Reading a whole file that anyone may have put in its place: only a regular
// file is read, and nothing here can block, so a FIFO or a device under the
// name of a save game or a data file is refused at once instead of hanging
// the thread that asked.
#include <cerrno>
#include <cstdint>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_errors.h"
#include "platform/platform.h"

namespace platform {
namespace {

// Closes the descriptor on every way out.
class ReadDescriptor {
public:
    explicit ReadDescriptor(int fd) : fd_(fd) {}
    ~ReadDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    ReadDescriptor(const ReadDescriptor&) = delete;
    ReadDescriptor& operator=(const ReadDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// A descriptor of fileName, open for reading, or -1 with status saying why.
int openRegular(const char* fileName, FileStatus& status) {
    status = FileStatus::notFound;
    if (fileName == nullptr || fileName[0] == '\0') return -1;
    // Looked at before opening, so a device is never opened at all; the open
    // cannot block either (O_NONBLOCK), should the name be swapped meanwhile.
    struct stat info;
    if (::stat(fileName, &info) != 0) {
        status = fileStatusOf(errno);
        return -1;
    }
    status = FileStatus::notRegular;
    if (!S_ISREG(info.st_mode)) return -1;
    const int fd = ::open(fileName, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        status = fileStatusOf(errno);
        return -1;
    }
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        status = S_ISREG(info.st_mode) ? FileStatus::failed : FileStatus::notRegular;
        ::close(fd);
        return -1;
    }
    status = FileStatus::ok;
    return fd;
}

}  // namespace

std::FILE* fileOpenRead(const char* fileName) {
    FileStatus status;
    const int fd = openRegular(fileName, status);
    if (fd < 0) return nullptr;
    std::FILE* file = ::fdopen(fd, "rb");
    if (file == nullptr) ::close(fd);
    return file;
}

FileStatus fileRead(const char* fileName, size_t maxBytes, std::vector<uint8_t>& bytes) {
    bytes.clear();
    FileStatus status;
    const ReadDescriptor file(openRegular(fileName, status));
    if (file.get() < 0) return status;

    // One byte past the limit tells a file that goes on from one that ends
    // there, without trusting the size the file system reports.
    const size_t wanted = maxBytes < SIZE_MAX ? maxBytes + 1 : maxBytes;
    size_t size = 0;
    bytes.resize(wanted < 65536 ? wanted : 65536);
    while (size < wanted) {
        if (size == bytes.size()) bytes.resize(bytes.size() * 2 < wanted ? bytes.size() * 2 : wanted);
        const ssize_t got = ::read(file.get(), bytes.data() + size, bytes.size() - size);
        if (got < 0) {
            if (errno == EINTR) continue;
            const FileStatus failure = fileStatusOf(errno);
            bytes.clear();
            return failure == FileStatus::notFound ? FileStatus::failed : failure;
        }
        if (got == 0) break;
        size += static_cast<size_t>(got);
    }
    if (size > maxBytes) {
        bytes.resize(maxBytes);
        return FileStatus::tooLarge;
    }
    bytes.resize(size);
    return FileStatus::ok;
}

}  // namespace platform
