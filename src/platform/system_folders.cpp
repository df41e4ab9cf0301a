// The executable's own folder and private folders for the player's files.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/platform.h"

namespace platform {

bool executableFolder(char* folder, size_t size) {
    if (size == 0) return false;
    folder[0] = '\0';
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
    if (length <= 0 || static_cast<size_t>(length) >= sizeof path) return false;
    path[length] = '\0';
    char* slash = std::strrchr(path, '/');
    if (slash == nullptr) return false;
    // The root folder keeps its slash.
    slash[slash == path ? 1 : 0] = '\0';
    const size_t folderLength = std::strlen(path);
    if (folderLength >= size) return false;
    std::memcpy(folder, path, folderLength + 1);
    return true;
}

// The save or round that needed the folder only says it failed: the
// player hears here what the system said.
bool folderCreatePrivate(const char* folder) {
    char path[PATH_MAX];
    const size_t length = std::strlen(folder);
    if (length == 0 || length >= sizeof path) return false;
    std::memcpy(path, folder, length + 1);

    // Every folder on the way down, then the folder itself.
    for (size_t i = 1; i <= length; ++i) {
        if (path[i] != '/' && path[i] != '\0') continue;
        const char kept = path[i];
        path[i] = '\0';
        if (::mkdir(path, 0700) != 0 && errno != EEXIST) {
            std::fprintf(stderr, "brask: cannot make the game folder %s (at %s: %s)\n", folder, path,
                         std::strerror(errno));
            return false;
        }
        path[i] = kept;
    }
    struct stat status {};
    if (::stat(folder, &status) == 0 && S_ISDIR(status.st_mode)) return true;
    std::fprintf(stderr, "brask: cannot make the game folder %s: %s\n", folder,
                 status.st_mode != 0 ? "something that is not a folder stands in its way" : std::strerror(errno));
    return false;
}

}  // namespace platform
