// What phones cost and how late their touches come, on the real phone
// server over loopback (tests/e2e/measure_phones.sh runs it):
//
//   brask_phone_measure [TAPS]     cost, then TAPS (1000) taps of a client here
//   brask_phone_measure --browser  taps of a browser (measure_phone_browser.py)
//   --latency-only                 the client's taps alone
//   --game-priority                every thread at the priority the game takes
//
// Latency: the game's own poll runs at 60 Hz (phone_polls.h) while a phone
// taps at moments spread evenly over the poll period. A key pressed at a
// tap's moment is read by the first poll after it; the figure is how often
// the phone's press is read in that same poll, and the delay from the tap
// to the press lying in the snapshot, on the server's own clock. Cost: the
// process's CPU time and peak memory over ten seconds of the frame thread's
// phone work at 60 Hz, with no phone and with ten phones pressing five
// times a second each.
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "game/phone_seats.h"
#include "game/phone_switch.h"
#include "game/player.h"
#include "game/roster.h"
#include "platform/phones.h"
#include "platform/platform.h"
#include "sdl/loopback_floor.h"
#include "sdl/phone_polls.h"
#include "support/ws_client.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kFrame = std::chrono::microseconds(16667);

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long peakKilobytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

int g_port = 0;

std::unique_ptr<ws::Client> join() {
    auto phone = std::make_unique<ws::Client>();
    const std::string host = "127.0.0.1:" + std::to_string(g_port);
    if (!phone->open(g_port, "http://" + host, host) || !phone->say(std::string("j") + g_joinCode)) return nullptr;
    for (int frame = 0; frame < 120; ++frame) {
        servePhones(PhonePhase::between);
        const std::string text = phone->next(10);
        if (!text.empty() && text[0] == 'w') return phone;
    }
    return nullptr;
}

double threadCpuSeconds() {
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}

// The frame thread's share of the phones for seconds (serve, read, at 60 Hz)
// while the phones, on a thread of their own, press five times a second
// each. The game's CPU: the process's less the phones' own.
double frames(double seconds, const std::vector<std::unique_ptr<ws::Client>>* pressing) {
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    double phonesCpu = 0;
    const double startCpu = cpuSeconds();
    std::thread phones([&] {
        const double start = threadCpuSeconds();
        auto next = Clock::now();
        for (int tick = 0; pressing != nullptr && Clock::now() < end; ++tick) {
            for (size_t i = 0; i < pressing->size(); ++i) {
                if ((tick + static_cast<int>(i)) % 12 == 0) {
                    (*pressing)[i]->say("dL");
                    (*pressing)[i]->say("uL");
                }
                (*pressing)[i]->next(0);  // the seat texts the game sends
            }
            next += kFrame;
            std::this_thread::sleep_until(next);
        }
        phonesCpu = threadCpuSeconds() - start;
    });
    uint8_t state[platform::kPhoneInputCount];
    auto next = Clock::now();
    while (Clock::now() < end) {
        servePhones(PhonePhase::between);
        platform::phoneRead(state);
        next += kFrame;
        std::this_thread::sleep_until(next);
    }
    phones.join();
    return (cpuSeconds() - startCpu - phonesCpu) / seconds * 100;
}

// Phone 1 taps its left taps times at the moments tapMoment draws, from a
// thread of its own as a phone is a machine of its own, while this thread
// polls as the frame thread does.
measure::Figures tapAgainstPolls(ws::Client& phone, int taps) {
    measure::forgetPresses();
    measure::PollLoop loop;
    std::atomic<bool> done{false};
    std::vector<int64_t> moments;
    std::thread tapper([&] {
        std::mt19937 random(20261221);
        std::uniform_real_distribution<double> place(0.0, 1.0);
        for (int tap = 0; tap < taps; ++tap) {
            measure::sleepUntilNs(measure::tapMoment(loop.start(), tap, place(random)));
            moments.push_back(measure::nowNs());
            phone.say("dL");
            // Held a poll and a half: a poll sees it up before the next tap.
            measure::sleepUntilNs(moments.back() + measure::kPollNs * 3 / 2);
            phone.say("uL");
            phone.next(0);  // the seat texts the game sends
        }
        done = true;
    });
    loop.run(done, 10);
    tapper.join();
    return measure::judge(loop.polls(), moments, measure::pressMoments());
}

// A browser's taps (measure_phone_browser.py): the page's address and the
// polls' start go out on stdout; "tap NANOSECONDS" lines (each dispatch), on
// CLOCK_MONOTONIC, come in on stdin, then "touch NANOSECONDS" lines (the
// same taps' touch events as the browser stamped them) and "route
// NANOSECONDS" lines (the moments the browser's input router took them, where
// a touch from the screen comes in), then "end". The figures and the moment
// of each press taken in go out.
int browserTaps() {
    char address[80];
    phoneJoinAddress(address);
    measure::PollLoop loop;
    const std::string port = std::to_string(platform::phoneServerPort());
    const char* code = std::strrchr(address, '=');
    std::printf("address http://127.0.0.1:%s/#k=%s\npolls %lld %lld\n", port.c_str(), code != nullptr ? code + 1 : "",
                static_cast<long long>(loop.start()), static_cast<long long>(measure::kPollNs));
    std::fflush(stdout);
    std::atomic<bool> done{false};
    std::vector<int64_t> dispatches;
    std::vector<int64_t> touches;
    std::vector<int64_t> routes;
    std::thread reader([&] {
        char line[64];
        while (std::fgets(line, sizeof line, stdin) != nullptr && std::strncmp(line, "end", 3) != 0) {
            long long moment = 0;
            if (std::sscanf(line, "tap %lld", &moment) == 1) {
                dispatches.push_back(moment);
            } else if (std::sscanf(line, "touch %lld", &moment) == 1) {
                done = true;  // the taps are over
                touches.push_back(moment);
            } else if (std::sscanf(line, "route %lld", &moment) == 1) {
                done = true;
                routes.push_back(moment);
            }
        }
        done = true;
    });
    loop.run(done, 10);
    reader.join();
    const std::vector<int64_t> presses = measure::pressMoments();
    measure::print("headless chromium, from the CDP dispatch", measure::judge(loop.polls(), dispatches, presses));
    measure::print("headless chromium, from the touch event", measure::judge(loop.polls(), touches, presses));
    if (!routes.empty()) {
        measure::print("headless chromium, from the browser's input router", measure::judge(loop.polls(), routes, presses));
    }
    // For the script to split the delay between the browser and the rest.
    for (int64_t press : presses) std::printf("press %lld\n", static_cast<long long>(press));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    bool browser = false;
    bool latencyOnly = false;
    bool gamePriority = false;
    int taps = 1000;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--browser") == 0) {
            browser = true;
        } else if (std::strcmp(argv[i], "--latency-only") == 0) {
            latencyOnly = true;
        } else if (std::strcmp(argv[i], "--game-priority") == 0) {
            gamePriority = true;
        } else {
            taps = std::max(1, std::atoi(argv[i]));
        }
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (gamePriority) {
        // As the game starts: every thread, the phone server's too, at its
        // raised priority where the system allows it.
        platform::setHighPriority(true);
        std::printf("priority: the game's own, nice %d\n", getpriority(PRIO_PROCESS, 0));
    }
    createRoster();
    for (Player* player : g_players) player->active = 0;
    g_phonesPort = 30000 + static_cast<int32_t>(getpid() % 20000);
    // The game's server with a decoder that notes each press's moment (a
    // clock read per press, nothing the cost figures can show).
    if (!measure::serverOn()) {
        std::fprintf(stderr, "brask_phone_measure: the phone server cannot listen\n");
        return 1;
    }
    g_port = platform::phoneServerPort();
    if (browser) {
        const int status = browserTaps();
        phonesOff();
        return status;
    }
    if (latencyOnly) {
        std::unique_ptr<ws::Client> phone = join();
        if (!phone) {
            std::fprintf(stderr, "brask_phone_measure: the phone could not join\n");
            return 1;
        }
        measure::print("a WebSocket client in this process", tapAgainstPolls(*phone, taps));
        phone.reset();
        phonesOff();
        return 0;
    }

    // Cost first, before the latency run touches the memory.
    const long startKb = peakKilobytes();
    const double idle = frames(10, nullptr);
    const long idleKb = peakKilobytes();
    std::vector<std::unique_ptr<ws::Client>> phones;
    for (int n = 0; n < 10; ++n) {
        phones.push_back(join());
        if (!phones.back()) {
            std::fprintf(stderr, "brask_phone_measure: phone %d could not join\n", n + 1);
            return 1;
        }
    }
    const double busy = frames(10, &phones);
    const long busyKb = peakKilobytes();
    std::printf("cost: server on, no phone: %.2f %% of a core; ten phones pressing 5/s each: %.2f %% (+%.2f points)\n",
                idle, busy, busy - idle);
    std::printf("peak memory: %ld kB at the start, %ld kB with the server idle, %ld kB with ten phones (+%ld kB)\n",
                startKb, idleKb, busyKb, busyKb - idleKb);

    // Latency: one phone taps, the other nine go.
    phones.resize(1);
    measure::print("a WebSocket client in this process", tapAgainstPolls(*phones.front(), taps));
    std::printf("the floor under it, a bare loopback write to a thread waiting in poll(), %d writes: ", taps);
    measure::printDelays(measure::loopbackFloor(taps));
    phones.clear();
    phonesOff();
    return 0;
}
