/*
 * Gathers what a finished round leaves behind, its replay and its history line, into one heap job
 * and hands that job to the background thread, where the files are written. archiveRound fills the
 * job on the calling thread, and runArchiveJob creates the folders, writes the replay, prunes old
 * rounds and appends the line. The file names are the only index of the rounds folder:
 * roundFileName puts end time and number into a name, and pruneRounds reads them back through
 * parseRoundName to find the oldest.
 */
#include "game/round_archive.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>
#include <system_error>
#include <utility>

#include "effects/wrap.h"
#include "game/round_history.h"
#include "platform/file_places.h"
#include "platform/history_json.h"

namespace {

// Rounds kept by this game, for the number in the file name.
int32_t s_roundsKept = 0;

// One file found in the rounds folder. stamp and number give its age, size counts towards the byte
// limit, and path is what gets removed.
struct KeptRound {
    std::string stamp;  // YYYYMMDD-HHMMSS
    uint64_t number = 0;
    uint64_t size = 0;
    std::filesystem::path path;
};

// The range is checked against the length first, so a short text gives false and is not read past
// its end.
bool allDigits(const std::string& text, size_t from, size_t count) {
    if (from + count > text.size()) return false;
    for (size_t i = from; i < from + count; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

// Splits "YYYYMMDD-HHMMSS-N.rpl"; false for any other name.
bool parseRoundName(const std::string& name, KeptRound& round) {
    constexpr size_t kStamp = 15;
    // A name shorter than four characters would wrap the unsigned subtraction, so dot falls back
    // to 0 and the length test below rejects it.
    const size_t dot = name.size() >= 4 ? name.size() - 4 : 0;
    // The shortest name has 21 characters: a stamp of 15, a dash, one digit and ".rpl".
    if (name.size() < kStamp + 6 || name.compare(dot, 4, ".rpl") != 0) return false;
    if (!allDigits(name, 0, 8) || name[8] != '-' || !allDigits(name, 9, 6) || name[15] != '-') return false;
    // For "20261221-180509-3.rpl" dot is 17, so 17 - 16 leaves one digit for the number.
    const size_t digits = dot - (kStamp + 1);
    if (digits == 0 || digits > 9 || !allDigits(name, kStamp + 1, digits)) return false;
    round.stamp = name.substr(0, kStamp);
    // One to nine checked digits always fit, so stoull has no reason to throw here.
    round.number = std::stoull(name.substr(kStamp + 1, digits));
    return true;
}

// What one round leaves behind, carried to the background thread.
struct ArchiveJob {
    std::string gameFolder;  // "" for the current folder
    std::string roundsFolder;
    std::string replayName;  // inside the rounds folder; "" when there is no replay
    std::vector<uint8_t> replay;
    std::string historyFile;
    std::string historyLine;  // "" for a round left with ESC
};

const char* statusText(platform::FileStatus status) {
    switch (status) {
    case platform::FileStatus::ok:
        return "kept";
    case platform::FileStatus::noPermission:
        return "no permission";
    case platform::FileStatus::diskFull:
        return "the disk is full";
    case platform::FileStatus::notRegular:
        return "not a regular file";
    default:
        return "it could not be written";
    }
}

void runArchiveJob(void* data) {
    // Takes over the job that archiveRound released, so it is freed however this function ends.
    std::unique_ptr<ArchiveJob> job(static_cast<ArchiveJob*>(data));
    // Made here rather than on the frame thread; a failure shows as the
    // writes' own below.
    if (!job->gameFolder.empty()) platform::folderCreatePrivate(job->gameFolder.c_str());
    if (!job->replayName.empty()) {
        const std::string file = job->roundsFolder + "/" + job->replayName;
        // Stays failed when the rounds folder cannot be made, so that case is reported by the same
        // message as a failed write.
        platform::FileStatus status = platform::FileStatus::failed;
        if (platform::folderCreatePrivate(job->roundsFolder.c_str()))
            status = platform::fileWriteAtomic(file.c_str(), job->replay.data(), job->replay.size());
        // Old rounds make way only once the new one is on the disk; a failed write removes
        // nothing.
        if (status == platform::FileStatus::ok) {
            pruneRounds(job->roundsFolder, kMaxKeptRounds, kMaxKeptRoundBytes);
        } else {
            std::fprintf(stderr, "brask: %s: round not kept: %s\n", file.c_str(), statusText(status));
        }
    }
    // The history line does not depend on the replay: it is appended even when the replay was
    // absent or could not be written.
    if (!job->historyLine.empty()) {
        const platform::FileStatus status =
            platform::fileAppendLine(job->historyFile.c_str(), job->historyLine.data(), job->historyLine.size());
        if (status != platform::FileStatus::ok)
            std::fprintf(stderr, "brask: %s: round not added: %s\n", job->historyFile.c_str(), statusText(status));
    }
}

}  // namespace

std::string roundFileName(const platform::CalendarTime& ended, int32_t number) {
    // The remainders keep each field to its width. With fields of zero or more the longest name is
    // 30 characters, a ten-digit number included, which fits. A negative number becomes 0, as a
    // second dash would make parseRoundName refuse the name.
    char name[48];
    std::snprintf(name, sizeof name, "%04d%02d%02d-%02d%02d%02d-%d.rpl", ended.year % 10000, ended.month % 100,
                  ended.day % 100, ended.hour % 100, ended.minute % 100, ended.second % 100,
                  number < 0 ? 0 : number);
    return name;
}

void pruneRounds(const std::string& folder, size_t maxFiles, uint64_t maxBytes) {
    std::vector<KeptRound> rounds;
    std::error_code failed;
    // The error_code forms report a missing or unreadable folder through failed instead of
    // throwing, and the loop then ends with what it has found.
    for (std::filesystem::directory_iterator entry(folder, failed), end; !failed && entry != end;
         entry.increment(failed)) {
        KeptRound round;
        if (!parseRoundName(entry->path().filename().string(), round)) continue;
        std::error_code notFile;
        if (!entry->is_regular_file(notFile)) continue;
        round.size = entry->file_size(notFile);
        // An entry whose size cannot be read is left out, so no bogus size enters the total.
        if (notFile) continue;
        round.path = entry->path();
        rounds.push_back(std::move(round));
    }
    // Stamps have a fixed width, so text order is time order. Numbers are compared as numbers,
    // which puts round 9 before round 10 within the same second.
    std::sort(rounds.begin(), rounds.end(), [](const KeptRound& a, const KeptRound& b) {
        return a.stamp != b.stamp ? a.stamp < b.stamp : a.number < b.number;
    });
    uint64_t total = 0;
    for (const KeptRound& round : rounds) total += round.size;
    size_t count = rounds.size();
    for (const KeptRound& round : rounds) {
        // Both limits must hold before the loop stops. With 1,002 small rounds and a limit of
        // 1,000 files, the two oldest go.
        if (count <= maxFiles && total <= maxBytes) break;
        std::error_code ignored;
        std::filesystem::remove(round.path, ignored);
        // Counted as gone even if the removal failed, so a file that cannot be removed does not
        // cost a newer round its place.
        --count;
        total -= round.size;
    }
}

void archiveRound(const std::vector<uint8_t>* replay) {
    std::unique_ptr<ArchiveJob> job(new (std::nothrow) ArchiveJob);
    if (job == nullptr) {
        // Without this the line would stay pending, and a later round left with ESC would pick it
        // up as its own.
        forgetScoredRound();
        return;
    }
    const platform::CalendarTime ended = platform::calendarNow();
    job->gameFolder = g_filePlaces.gameFolder;
    if (replay != nullptr) {
        s_roundsKept = wrapAdd(s_roundsKept, 1);
        job->replayName = roundFileName(ended, s_roundsKept);
        // A copy, because the recorder reuses its buffer for the next round while the background
        // thread may still be writing this one.
        job->replay = *replay;
        job->roundsFolder = gameFilePath(kRoundsFolder, FileUse::read).text;
        // A game folder whose path does not fit keeps no rounds.
        if (job->roundsFolder.empty()) job->replayName.clear();
    }
    if (scoredRoundPending()) {
        // The history names the replay relative to the game folder, as
        // "rounds/20261221-180509-3.rpl", or "" when there is none.
        const std::string replayPath = job->replayName.empty() ? "" : std::string(kRoundsFolder) + "/" + job->replayName;
        job->historyLine = platform::historyEncode(takeScoredRound(replayPath.c_str()));
        job->historyFile = gameFilePath(kHistoryFile, FileUse::read).text;
        if (job->historyFile.empty()) job->historyLine.clear();
    }
    if (job->replayName.empty() && job->historyLine.empty()) return;
    // Ownership passes to runArchiveJob only when the post was accepted; otherwise job still owns
    // the memory and frees it here, and nothing is written.
    if (platform::backgroundPost(runArchiveJob, job.get())) job.release();
}
