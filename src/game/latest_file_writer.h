// Keeps one game file up to date without making the caller wait for the
// disk: put hands over the file's new bytes and returns; a thread of its
// own writes them atomically. Bytes put while an earlier write still runs
// replace any that wait, so only the newest state is written after it.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LatestFileWriter {
public:
    // name: a file in the game folder, made when the first write runs.
    explicit LatestFileWriter(const char* name) : name_(name) {}
    // Writes what still waits, then ends the thread.
    ~LatestFileWriter();
    LatestFileWriter(const LatestFileWriter&) = delete;
    LatestFileWriter& operator=(const LatestFileWriter&) = delete;

    void put(std::vector<uint8_t> bytes);
    // Returns once everything put so far is written or has failed.
    void flush();

private:
    void run();

    const char* name_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::vector<uint8_t> waiting_;
    bool hasWaiting_ = false;
    bool writing_ = false;
    bool stopping_ = false;
    std::thread thread_;
};
