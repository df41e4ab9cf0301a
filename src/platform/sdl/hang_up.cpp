/*
 * The handler only raises a flag, which hangUpTaken reads and clears in one step, so several
 * signals between two calls count as one.
 */
#include "platform/sdl/hang_up.h"

#include <signal.h>

#include <atomic>

namespace {

// Lock-free, so the handler may set it.
std::atomic<bool> s_hangUp{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void onHangUp(int) { s_hangUp.store(true); }

}  // namespace

namespace sdl {

void hangUpCloses() {
    struct sigaction current = {};
    if (sigaction(SIGHUP, nullptr, &current) != 0) return;
    const bool plain = (current.sa_flags & SA_SIGINFO) == 0;
    // With SA_SIGINFO set the handler is not in sa_handler; finding onHangUp already there just
    // installs it again.
    if (!plain || (current.sa_handler != SIG_DFL && current.sa_handler != onHangUp)) return;
    struct sigaction action = {};
    action.sa_handler = onHangUp;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGHUP, &action, nullptr);
}

bool hangUpTaken() { return s_hangUp.exchange(false); }

}  // namespace sdl
