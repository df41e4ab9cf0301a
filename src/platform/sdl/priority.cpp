// Process priority, best effort and never needing privileges.
#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/platform.h"

namespace {

constexpr int kHighNice = -5;
constexpr int kLowNice = 10;

bool s_baseKnown = false;
int s_baseNice = 0;

// On Linux a nice value belongs to a thread, so the whole process means
// every thread of it, the frame thread included.
void setNiceOfEveryThread(int nice) {
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr) {
        setpriority(PRIO_PROCESS, 0, nice);
        return;
    }
    while (const dirent* entry = readdir(tasks)) {
        char* end = nullptr;
        const long id = std::strtol(entry->d_name, &end, 10);
        if (end != entry->d_name && *end == '\0' && id > 0) setpriority(PRIO_PROCESS, static_cast<id_t>(id), nice);
    }
    closedir(tasks);
}

// Whether a nice value below the current one may be set again later.
bool canLowerNiceTo(int nice) {
    if (geteuid() == 0) return true;
    rlimit limit = {};
    if (getrlimit(RLIMIT_NICE, &limit) != 0) return false;
    if (limit.rlim_cur == RLIM_INFINITY) return true;
    return 20 - static_cast<long>(limit.rlim_cur) <= nice;
}

}  // namespace

namespace platform {

void setHighPriority(bool high) {
    if (!s_baseKnown) {
        errno = 0;
        const int nice = getpriority(PRIO_PROCESS, 0);
        if (nice == -1 && errno != 0) return;
        s_baseNice = nice;
        s_baseKnown = true;
    }
    if (high) {
        const int wanted = s_baseNice + kHighNice;
        setNiceOfEveryThread(canLowerNiceTo(wanted) ? wanted : s_baseNice);
        return;
    }
    // Going down is always allowed, coming back up is not: only step down
    // when the way back to the normal priority stays open.
    if (canLowerNiceTo(s_baseNice)) setNiceOfEveryThread(s_baseNice + kLowNice > 19 ? 19 : s_baseNice + kLowNice);
}

}  // namespace platform
