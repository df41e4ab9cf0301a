// The rules every file the game writes keeps (file_write.cpp): which links
// it follows and which files are the player's to change.
#pragma once

#include <string>

#include <sys/stat.h>

namespace platform {

// The file fileName finally names, following symlinks of the player's own
// only (a refused one is named on stderr). false with errno set when the
// chain cannot or may not be followed.
bool followPlayersLinks(const char* fileName, std::string& target);
// The player's own file, with the owner's write bit.
bool playerMayChange(const struct stat& existing);

}  // namespace platform
