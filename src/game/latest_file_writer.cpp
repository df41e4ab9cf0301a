/*
 * Works as a mailbox with a single slot: put overwrites the slot and wakes run, which moves the
 * bytes out and writes them with the mutex released. The mutex guards the slot and its flags;
 * wake_ signals new bytes or the stop, idle_ the end of a write.
 */
#include "game/latest_file_writer.h"

#include <cstdio>
#include <utility>

#include "platform/file_places.h"
#include "platform/platform.h"

namespace {

const char* reasonOf(platform::FileStatus status) {
    switch (status) {
    case platform::FileStatus::ok:
        return "written";
    case platform::FileStatus::notFound:
        return "its folder cannot be made";
    case platform::FileStatus::notRegular:
        return "it is not a regular file";
    case platform::FileStatus::noPermission:
        return "no permission";
    case platform::FileStatus::diskFull:
        return "the disk is full";
    case platform::FileStatus::tooLarge:
    case platform::FileStatus::failed:
        break;
    }
    return "the write failed";
}

}  // namespace

LatestFileWriter::~LatestFileWriter() {
    {
        // Setting the flag under the lock keeps it from falling between the thread's test and its
        // sleep, where the wake-up would be lost.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
}

void LatestFileWriter::put(std::vector<uint8_t> bytes) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        waiting_ = std::move(bytes);
        hasWaiting_ = true;
        // Started with the first write, so a run that changes nothing has no thread.
        if (!thread_.joinable()) thread_ = std::thread(&LatestFileWriter::run, this);
    }
    wake_.notify_one();
}

void LatestFileWriter::flush() {
    std::unique_lock<std::mutex> lock(mutex_);
    // Both flags count, since the slot is already empty while its bytes are being written.
    idle_.wait(lock, [this] { return !hasWaiting_ && !writing_; });
}

void LatestFileWriter::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return hasWaiting_ || stopping_; });
        // A stop request alone does not end the loop: waiting bytes are written first, and a later
        // pass returns.
        if (!hasWaiting_) return;
        std::vector<uint8_t> bytes = std::move(waiting_);
        hasWaiting_ = false;
        // Set before the unlock, so flush cannot find both flags false in between.
        writing_ = true;
        lock.unlock();

        const FilePath file = gameFilePath(name_, FileUse::write);
        const platform::FileStatus status =
            file.text[0] == '\0' ? platform::FileStatus::notFound
                                 : platform::fileWriteAtomic(file.text, bytes.data(), bytes.size());
        if (status != platform::FileStatus::ok)
            std::fprintf(stderr, "brask: could not write %s: %s\n", file.text[0] != '\0' ? file.text : name_,
                         reasonOf(status));

        lock.lock();
        writing_ = false;
        idle_.notify_all();
    }
}
