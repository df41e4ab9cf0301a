// The one background thread: files the game keeps after a round are written
// here, so the frame thread never waits on a disk.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <thread>

#include "platform/platform.h"

namespace platform {
namespace {

struct Job {
    BackgroundJob run;
    void* data;
};

class Worker {
public:
    ~Worker() { finish(); }

    bool post(BackgroundJob job, void* data) {
        std::lock_guard<std::mutex> lock(mutex_);
        try {
            jobs_.push_back({job, data});
            // Started on first use and after every finish: a game that keeps
            // nothing never has the thread.
            if (!thread_.joinable()) thread_ = std::thread([this] { work(); });
        } catch (...) {
            if (!jobs_.empty() && jobs_.back().data == data) jobs_.pop_back();
            return false;
        }
        wake_.notify_one();
        return true;
    }

    void finish() {
        std::thread ending;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            stop_ = true;
            wake_.notify_one();
            ending = std::move(thread_);
        }
        if (ending.joinable()) ending.join();
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = false;
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    std::thread thread_;
    bool stop_ = false;

    // Runs until asked to stop with nothing left to do.
    void work() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
            if (jobs_.empty()) return;
            const Job job = jobs_.front();
            jobs_.pop_front();
            lock.unlock();
            job.run(job.data);
            lock.lock();
        }
    }
};

Worker& worker() {
    static Worker instance;
    return instance;
}

}  // namespace

bool backgroundPost(BackgroundJob job, void* data) { return job != nullptr && worker().post(job, data); }

void backgroundFinish() { worker().finish(); }

}  // namespace platform
