#include "app/data_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/file_places.h"

namespace {

struct DataFile {
    const char* name;
    const char* without;  // what the game lacks when the file cannot be read
};

constexpr DataFile kDataFiles[] = {
    {kTitlePictureFile, "the title picture and its colours"},
    {kPaletteFile, "the start-up palette"},
    {kClosingSoundFile, "the closing sound"},
    {kRoundSoundFiles[0], "the get-ready sound"},
    {kRoundSoundFiles[1], "the crash sound"},
    {kRoundSoundFiles[2], "the escape sound"},
    {kRoundSoundFiles[3], "the round's end sound"},
    {kRoundSoundFiles[4], "the match's winner sound"},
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
        const std::string why = whyUnreadable(std::filesystem::path(folder) / file.name);
        if (why.empty()) continue;
        lines += std::string("brask: cannot read ") + file.name + " in " + folder + ": " + why +
                 "; going on without " + file.without + "\n";
    }
    return lines;
}
