/*
 * Runs a fixed-rate poll loop against the phone server and works out which poll read each tap. The
 * server's decoder notes the moment of each press, while the loop notes when each poll began and
 * whether it saw the key down. Once the loop has ended, judge() matches taps, polls and presses on
 * the one monotonic clock, and print() writes the result.
 */
#include "sdl/phone_polls.h"

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/phone_seats.h"
#include "game/phone_switch.h"
#include "input/key_codes.h"
#include "input/keyboard.h"
#include "input/phone_message.h"
#include "platform/phones.h"

namespace measure {

namespace {

constexpr size_t kPressesMax = 1 << 16;
int64_t g_pressMoments[kPressesMax];
std::atomic<size_t> g_pressCount{0};

bool notingDecoder(const uint8_t* bytes, size_t size, platform::PhoneMessage* message) {
    if (!decodePhoneMessage(bytes, size, message)) return false;
    if (message->kind == platform::PhoneMessageKind::press) {
        const size_t n = g_pressCount.load(std::memory_order_relaxed);
        // The moment is written before the count is released, so a reader that acquires the count
        // finds each entry below it complete. This needs a single writing thread, as the count is
        // loaded and stored separately. Presses past the array's end still decode but leave no
        // moment.
        if (n < kPressesMax) {
            g_pressMoments[n] = nowNs();
            g_pressCount.store(n + 1, std::memory_order_release);
        }
    }
    return true;
}

// What the poll's key handler saw of phone 1's left.
bool g_sawPress = false;

void notePress(const KeyState& keys) { g_sawPress = keys.pressed[phoneLeftCode(1)] != 0; }

}  // namespace

int64_t nowNs() {
    timespec time{};
    clock_gettime(CLOCK_MONOTONIC, &time);
    return static_cast<int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

void sleepUntilNs(int64_t moment) {
    // The deadline is absolute, so a sleep cut short by a signal resumes without growing longer,
    // and a moment already past returns at once.
    const timespec time{static_cast<time_t>(moment / 1000000000), static_cast<long>(moment % 1000000000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &time, nullptr) != 0) {
    }
}

bool serverOn() {
    // The game's own start for the code and the port, then the same again
    // with the noting decoder.
    if (!phonesOn()) return false;
    platform::PhoneServerOptions options;
    options.port = platform::phoneServerPort();
    std::snprintf(options.joinCode, sizeof options.joinCode, "%s", g_joinCode);
    options.decoder = notingDecoder;
    return platform::phoneServerStart(options);
}

std::vector<int64_t> pressMoments() {
    const size_t count = g_pressCount.load(std::memory_order_acquire);
    return std::vector<int64_t>(g_pressMoments, g_pressMoments + count);
}

void forgetPresses() { g_pressCount.store(0); }

void PollLoop::run(const std::atomic<bool>& stop, int more) {
    Keyboard keyboard;
    keyboard.setUp();  // no window: the keyboard reads as all up, the phones as they are
    keyboard.install(notePress);
    polls_.reserve(1 << 14);
    for (int64_t poll = 0; more > 0; ++poll) {
        // Once stop is seen, this many polls still run, the current one included: with 10, ten
        // more records follow, so a last press on its way can still be read.
        if (stop.load()) --more;
        // Counted from start_, not from the last poll, so one late poll does not shift those after
        // it.
        sleepUntilNs(start_ + poll * kPollNs);
        Poll record;
        record.startNs = nowNs();
        // A round in play once the phone has its seat, as the frame thread
        // tells the phones' server.
        servePhones(g_phones[0].known ? PhonePhase::playing : PhonePhase::between);
        keyboard.poll();
        record.pressed = g_sawPress;
        polls_.push_back(record);
    }
}

// Tap 0 at place 0.25 falls 4.25 periods after start, tap 1 at 0.75 falls 8.75 after. Neighbouring
// taps are thus more than three periods apart, which leaves room for a release to be polled
// between them.
int64_t tapMoment(int64_t start, int tap, double place) {
    return start + static_cast<int64_t>((4.0 * (tap + 1) + place) * static_cast<double>(kPollNs));
}

Figures judge(const std::vector<Poll>& polls, const std::vector<int64_t>& taps, const std::vector<int64_t>& presses) {
    Figures figures;
    figures.taps = static_cast<int>(taps.size());
    auto firstAfter = [&polls](int64_t moment) {
        return static_cast<size_t>(std::upper_bound(polls.begin(), polls.end(), moment,
                                                    [](int64_t m, const Poll& p) { return m < p.startNs; }) -
                                   polls.begin());
    };
    std::vector<bool> samePoll(taps.size(), false);
    for (size_t tap = 0; tap < taps.size(); ++tap) {
        const size_t keyPoll = firstAfter(taps[tap]);
        // The poll running when the next tap comes is left to that tap. With polls at 0, 1, 2 and
        // so on and taps at 4.3 and 8.6, keyPoll is 5 and end is 8. The max keeps the unsigned
        // subtraction from wrapping.
        const size_t end = tap + 1 < taps.size() ? std::max<size_t>(firstAfter(taps[tap + 1]), 1) - 1 : polls.size();
        // The search starts one poll early, since a poll that began just before the tap may read
        // the keys after the press arrived; that counts as the same poll.
        size_t seen = keyPoll == 0 ? 0 : keyPoll - 1;
        while (seen < end && !polls[seen].pressed) ++seen;
        if (seen >= end) {
            ++figures.neverSeen;
        } else if (seen <= keyPoll) {
            ++figures.samePoll;
            samePoll[tap] = true;
        } else if (seen == keyPoll + 1) {
            ++figures.onePollLater;
        } else {
            ++figures.morePollsLater;
        }
    }
    // Presses carry no tap number and pair by position alone, so one lost or extra press would
    // shift the rest; unequal counts give no delays.
    if (presses.size() == taps.size()) {
        for (size_t tap = 0; tap < taps.size(); ++tap) {
            figures.delaysMs.push_back(static_cast<double>(presses[tap] - taps[tap]) / 1e6);
            if (!samePoll[tap]) {
                const size_t keyPoll = firstAfter(taps[tap]);
                const double after = keyPoll < polls.size() ? static_cast<double>(polls[keyPoll].startNs - taps[tap]) / 1e6 : -1;
                figures.late.emplace_back(figures.delaysMs.back(), after);
            }
        }
        // Sorting waits until here because the loop pairs each late tap with the delay just
        // appended.
        std::sort(figures.delaysMs.begin(), figures.delaysMs.end());
    }
    return figures;
}

// Expects ascending order: of 1000 delays, the median is d[500] and the 99th percentile d[990].
void printDelays(const std::vector<double>& d) {
    if (d.empty()) {
        std::printf("none\n");
        return;
    }
    double sum = 0;
    for (double delay : d) sum += delay;
    // The mean says how often a poll falls inside a delay: mean / 16.7 ms of the taps.
    std::printf("median %.3f ms, 99th percentile %.3f ms, longest %.3f ms, mean %.3f ms\n", d[d.size() / 2],
                d[std::min(d.size() - 1, d.size() * 99 / 100)], d.back(), sum / static_cast<double>(d.size()));
}

void print(const char* what, const Figures& f) {
    if (f.taps == 0) return;
    std::printf("%s, %d taps: read in the same 60 Hz poll as a key pressed at the same moment: %d (%.1f %%); "
                "one poll later: %d; later still: %d; never: %d\n",
                what, f.taps, f.samePoll, 100.0 * f.samePoll / f.taps, f.onePollLater, f.morePollsLater, f.neverSeen);
    if (f.delaysMs.empty()) {
        std::printf("%s: the presses the server took in do not pair with the taps; no delays\n", what);
        return;
    }
    std::printf("%s: from the tap to the press in the snapshot: ", what);
    printDelays(f.delaysMs);
    // A few late taps tell where their time went; hundreds only bury the figures.
    if (f.late.size() > 20) return;
    for (const auto& [delay, after] : f.late)
        std::printf("%s: a tap read late: its delay %.3f ms, the key's poll %.3f ms after the tap\n", what, delay, after);
}

}  // namespace measure
