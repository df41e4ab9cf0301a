// What a failed file call's errno means to the player.
#pragma once

#include <cerrno>

#include "platform/platform.h"

namespace platform {

inline FileStatus fileStatusOf(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return FileStatus::notFound;
    case EACCES:
    case EPERM:
    case EROFS:
        return FileStatus::noPermission;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return FileStatus::diskFull;
    case EISDIR:
    case ENXIO:
        return FileStatus::notRegular;
    default:
        return FileStatus::failed;
    }
}

}  // namespace platform
