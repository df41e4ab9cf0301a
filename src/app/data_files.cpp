#include "app/data_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/file_places.h"
#include "platform/platform.h"
#include "video/palette.h"

namespace {

bool pictureReadable(const char* fileName) {
    const platform::Rgb colours[256] = {};
    platform::Image8 image = platform::imageLoadBmp(fileName, colours);
    const bool readable = image.pixels != nullptr;
    platform::imageFree(image);
    return readable;
}

struct DataFile {
    const char* name;
    const char* without;  // what the game lacks when the file cannot be read
    // The test the game's own loader would pass, and what the file is
    // called when it fails: a cut or random file is as good as none.
    bool (*usable)(const char* fileName);
    const char* usableAs;
};

constexpr DataFile kDataFiles[] = {
    {kTitlePictureFile, "the title picture and its colours", pictureReadable, "a picture the game can read"},
    {kPaletteFile, "the start-up palette", paletteFileWhole, "a palette the game can read"},
    {kClosingSoundFile, "the closing sound", platform::soundFileReadable, "a sound the game can play"},
    {kRoundSoundFiles[0], "the get-ready sound", platform::soundFileReadable, "a sound the game can play"},
    {kRoundSoundFiles[1], "the crash sound", platform::soundFileReadable, "a sound the game can play"},
    {kRoundSoundFiles[2], "the escape sound", platform::soundFileReadable, "a sound the game can play"},
    {kRoundSoundFiles[3], "the round's end sound", platform::soundFileReadable, "a sound the game can play"},
    {kRoundSoundFiles[4], "the match's winner sound", platform::soundFileReadable, "a sound the game can play"},
};

// Why path cannot be read, or "" when it can. Anything but a regular file
// counts as missing (a FIFO would hold the reader forever).
std::string whyUnreadable(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (error) return error.message();
    if (!std::filesystem::is_regular_file(status)) return "not a regular file";
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return std::strerror(errno);
    std::fclose(file);
    return "";
}

}  // namespace

std::string dataFolder() {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::absolute(
        g_filePlaces.dataFolder[0] != '\0' ? std::filesystem::path(g_filePlaces.dataFolder)
                                            : std::filesystem::current_path(error),
        error);
    return error ? std::string(g_filePlaces.dataFolder[0] != '\0' ? g_filePlaces.dataFolder : ".")
                 : folder.lexically_normal().string();
}

std::string dataFileProblems(const std::string& folder) {
    std::string lines;
    for (const DataFile& file : kDataFiles) {
        const std::filesystem::path path = std::filesystem::path(folder) / file.name;
        const std::string why = whyUnreadable(path);
        if (!why.empty()) {
            lines += std::string("brask: cannot read ") + file.name + " in " + folder + ": " + why +
                     "; going on without " + file.without + "\n";
        } else if (!file.usable(path.c_str())) {
            lines += std::string("brask: ") + file.name + " in " + folder + " is not " + file.usableAs +
                     "; going on without " + file.without + "\n";
        }
    }
    return lines;
}
