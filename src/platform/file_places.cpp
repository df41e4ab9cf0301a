#include "platform/file_places.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/platform.h"

FilePlaces g_filePlaces;

namespace {

// The file whose presence marks a folder as holding the game's data.
constexpr const char* kMarkerFile = "quelm4ra.bmp";

bool holdsData(const std::string& folder) {
    std::error_code ignored;
    return std::filesystem::is_regular_file(std::filesystem::path(folder) / kMarkerFile, ignored);
}

void store(char (&field)[kFilePathSize], const std::string& folder) {
    // A folder too long to hold stays "", and its files then stay beside the
    // game rather than somewhere half-named.
    if (folder.size() < kFilePathSize) std::snprintf(field, kFilePathSize, "%s", folder.c_str());
}

std::string normal(const std::string& folder) {
    return std::filesystem::path(folder).lexically_normal().string();
}

FilePath join(const char* folder, const char* name) {
    FilePath path{};
    const int length = folder[0] == '\0' ? std::snprintf(path.text, sizeof path.text, "%s", name)
                                         : std::snprintf(path.text, sizeof path.text, "%s/%s", folder, name);
    if (length < 0 || static_cast<size_t>(length) >= sizeof path.text) path.text[0] = '\0';
    return path;
}

}  // namespace

FilePlaces chooseFilePlaces(const char* executableFolder, const char* xdgDataHome, const char* home) {
    FilePlaces places;
    if (holdsData(".")) return places;

    if (executableFolder != nullptr && executableFolder[0] != '\0') {
        const std::string beside = executableFolder;
        std::string data = normal(beside + "/../share/brask");
        // A game run from its build folder finds the data the build made there.
        if (!holdsData(data) && holdsData(beside + "/data")) data = beside + "/data";
        store(places.dataFolder, data);
    }

    // Only an absolute $XDG_DATA_HOME counts; a relative one is to be ignored.
    if (xdgDataHome != nullptr && xdgDataHome[0] == '/')
        store(places.gameFolder, normal(std::string(xdgDataHome) + "/brask"));
    else if (home != nullptr && home[0] != '\0')
        store(places.gameFolder, normal(std::string(home) + "/.local/share/brask"));
    return places;
}

void findFilePlaces() {
    char folder[kFilePathSize];
    if (!platform::executableFolder(folder, sizeof folder)) folder[0] = '\0';
    g_filePlaces = chooseFilePlaces(folder, std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

FilePath dataFilePath(const char* name) { return join(g_filePlaces.dataFolder, name); }

FilePath gameFilePath(const char* name, FileUse use) {
    FilePath path = join(g_filePlaces.gameFolder, name);
    if (use == FileUse::write && g_filePlaces.gameFolder[0] != '\0' &&
        !platform::folderCreatePrivate(g_filePlaces.gameFolder))
        path.text[0] = '\0';
    return path;
}
