/*
 * Loading applies the file's text to the settings and prints whatever problems that raises.
 * Keeping goes the other way: the settings are turned into text on the calling thread and given to
 * one shared background writer, and flushing waits on that same writer.
 */
#include "game/settings_file.h"

#include <string>
#include <vector>

#include "game/latest_file_writer.h"
#include "game/settings.h"
#include "platform/file_places.h"
#include "platform/platform.h"

namespace {

// Far more than the game ever writes; a larger file is read only so far.
constexpr size_t kMostBytes = 64 * 1024;

// Built on the first call, so a run that neither keeps nor flushes settings creates no writer.
LatestFileWriter& writer() {
    // Ended (after its last write) when the process exits.
    static LatestFileWriter s_writer(kSettingsFile);
    return s_writer;
}

}  // namespace

void loadSettings(std::FILE* messages) {
    const FilePath file = gameFilePath(kSettingsFile, FileUse::read);
    std::vector<uint8_t> bytes;
    const platform::FileStatus status = platform::fileRead(file.text, kMostBytes, bytes);
    if (status == platform::FileStatus::notFound) return;
    if (status != platform::FileStatus::ok && status != platform::FileStatus::tooLarge) {
        std::fprintf(messages, "brask: cannot read %s; the settings stay at their defaults\n", file.text);
        return;
    }
    // A file that is too large still gets here: the part that was read is applied first and the
    // notice about its length follows the other problems.
    std::string problems;
    applySettingsText(std::string(bytes.begin(), bytes.end()), file.text, problems);
    if (status == platform::FileStatus::tooLarge)
        problems += std::string("brask: ") + file.text + " is longer than a settings file; only its start is read\n";
    std::fputs(problems.c_str(), messages);
}

void keepSettings() {
    const std::string text = settingsText();
    writer().put(std::vector<uint8_t>(text.begin(), text.end()));
}

void flushSettings() { writer().flush(); }
