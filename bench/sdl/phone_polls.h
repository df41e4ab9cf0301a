// The game's 60 Hz poll, as the frame thread runs it, with a clock on each
// poll and on each press the phone server takes in: what the phone measures
// (phone_measure.cpp) judge their taps by.
#pragma once

#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

namespace measure {

constexpr int64_t kPollNs = 16666667;

// CLOCK_MONOTONIC in nanoseconds: one clock for every process on the
// machine, so a browser's touches can be timed against the game's polls.
int64_t nowNs();
void sleepUntilNs(int64_t moment);

// The phone server as the game turns it on (a fresh code, the game's own
// decoder), except that the decoder also notes the moment of each press it
// reads. It runs on the service thread under the inbox's lock, just before
// the press goes into the snapshot: a poll that takes the lock later sees it.
bool serverOn();
// The moments of the presses taken in since the last forgetPresses, in order.
std::vector<int64_t> pressMoments();
void forgetPresses();

struct Poll {
    int64_t startNs = 0;   // just before the poll, which reads the keyboard first
    bool pressed = false;  // phone 1's left went down in this poll
};

// Polls at 60 Hz from a start on the clock, each as the frame thread does
// it: the phones' events first, then the keyboard's poll with its edge step.
class PollLoop {
public:
    int64_t start() const { return start_; }
    // Polls until stop is set, then polls more polls after it.
    void run(const std::atomic<bool>& stop, int more);
    const std::vector<Poll>& polls() const { return polls_; }

private:
    int64_t start_ = nowNs() + 50 * kPollNs;
    std::vector<Poll> polls_;
};

// The moment of tap `tap` of a run whose polls started at start: every fourth
// poll period, at a place in it drawn evenly from the whole period.
int64_t tapMoment(int64_t start, int tap, double place);

struct Figures {
    int taps = 0;
    int samePoll = 0;  // read in the same poll as a key pressed at the same moment, or sooner
    int onePollLater = 0;
    int morePollsLater = 0;
    int neverSeen = 0;
    std::vector<double> delaysMs;  // from the tap to the press in the snapshot, sorted; empty when the presses do not pair
    // Each tap read later than a key: its delay, and how long after the tap
    // the key's poll began (ms).
    std::vector<std::pair<double, double>> late;
};

// Each tap against the polls: a key pressed at its moment is read by the
// first poll that starts after it; the phone's press by the poll that shows
// its edge (at most one before that, when the press landed between the
// keyboard's read and the phones'). presses pairs with taps one to one.
Figures judge(const std::vector<Poll>& polls, const std::vector<int64_t>& taps, const std::vector<int64_t>& presses);
void print(const char* what, const Figures& figures);
// Median, 99th percentile, longest and mean of sorted delays, on one line.
void printDelays(const std::vector<double>& sortedMs);

}  // namespace measure
