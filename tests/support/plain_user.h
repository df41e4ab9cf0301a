// Permission bits mean nothing to root, and the tests often run as root. A
// test of what a player may not do runs its body as a plain user: in a child
// process that has given up root (uid and gid 65534) when the tests run as
// root, or directly otherwise.
#pragma once

#include <filesystem>
#include <functional>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace plainUser {

constexpr uid_t kNobody = 65534;

inline bool testsRunAsRoot() { return ::geteuid() == 0; }

// Makes path the plain user's own (the user's already when not root).
inline bool give(const std::filesystem::path& path) {
    return !testsRunAsRoot() || ::chown(path.c_str(), kNobody, kNobody) == 0;
}

// body's result, from the plain user; false when the child could not be run.
inline bool run(const std::function<bool()>& body) {
    if (!testsRunAsRoot()) return body();
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        const bool dropped = ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
        ::_exit(dropped && body() ? 0 : 1);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A symlink at link to target, made as if by another user: planted, then
// given away (only root can). false when this cannot be done here.
inline bool plantOthersLink(const std::filesystem::path& target, const std::filesystem::path& link) {
    std::error_code error;
    std::filesystem::create_symlink(target, link, error);
    const uid_t other = ::geteuid() == kNobody ? kNobody - 1 : kNobody;
    return !error && ::lchown(link.c_str(), other, static_cast<gid_t>(-1)) == 0;
}

}  // namespace plainUser
