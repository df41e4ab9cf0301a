#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <thread>

#include "platform/platform.h"

namespace {

int niceOf(long thread) {
    errno = 0;
    return getpriority(PRIO_PROCESS, static_cast<id_t>(thread));
}

// A focus loss lowers the priority and the focus return must bring it back:
// an unprivileged process that lowers itself can never climb up again, so
// the game must not end up stuck below its normal priority.
TEST(SdlPriority, FocusReturnNeverLeavesTheGameBelowNormal) {
    const int base = niceOf(0);
    std::atomic<long> workerId{0};
    std::atomic<bool> stop{false};
    std::thread worker([&] {
        workerId = syscall(SYS_gettid);
        while (!stop) std::this_thread::yield();
    });
    while (workerId == 0) std::this_thread::yield();

    platform::setHighPriority(false);
    const int lowMain = niceOf(0);
    const int lowWorker = niceOf(workerId);
    platform::setHighPriority(true);
    const int highMain = niceOf(0);
    const int highWorker = niceOf(workerId);
    stop = true;
    worker.join();

    EXPECT_GE(lowMain, base);
    EXPECT_LE(highMain, base);
    EXPECT_LE(highWorker, base) << "every thread of the game comes back, not just the caller";
    if (geteuid() == 0) {
        // Allowed to climb back, so the loss really lowered every thread.
        EXPECT_GT(lowMain, base);
        EXPECT_GT(lowWorker, base);
        setpriority(PRIO_PROCESS, 0, base);
    }
}

}  // namespace
