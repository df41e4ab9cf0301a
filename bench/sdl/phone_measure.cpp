// What phones cost and how late their touches come, on the real phone
// server over loopback (tests/e2e/measure_phones.sh runs it):
//
//   brask_phone_measure [TAPS]
//
// Latency: a phone taps TAPS times (1000 unless given) at random moments; each
// tap's time from the page's send to the latched snapshot the keyboard poll
// reads is the delay it has over a key, which the poll reads where it lies.
// A key and a touch made at the same moment meet in the same 60 Hz poll
// unless a poll falls inside that delay. Cost: the process's CPU time and
// peak memory over ten seconds of the frame thread's phone work at 60 Hz,
// with no phone and with ten phones pressing five times a second each.
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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

}  // namespace

int main(int argc, char** argv) {
    const int taps = argc > 1 ? std::atoi(argv[1]) : 1000;
    createRoster();
    for (Player* player : g_players) player->active = 0;
    g_phonesPort = 30000 + static_cast<int32_t>(getpid() % 20000);
    if (!phonesOn()) {
        std::fprintf(stderr, "brask_phone_measure: the phone server cannot listen\n");
        return 1;
    }
    g_port = platform::phoneServerPort();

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
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::printf("cost: server on, no phone: %.2f %% of a core; ten phones pressing 5/s each: %.2f %% (+%.2f points)\n",
                idle, busy, busy - idle);
    std::printf("peak memory: %ld kB at the start, %ld kB with the server idle, %ld kB with ten phones (+%ld kB)\n",
                startKb, idleKb, busyKb, busyKb - idleKb);

    // Latency of one phone's taps.
    ws::Client& phone = *phones.front();
    std::mt19937 random(20261221);
    std::vector<double> delays;
    uint8_t state[platform::kPhoneInputCount];
    for (int tap = 0; tap < taps; ++tap) {
        // Taps as quick as a player's, not more than the rate limit lets by.
        std::this_thread::sleep_for(std::chrono::microseconds(50000 + random() % 16667));
        platform::phoneRead(state);
        const auto sent = Clock::now();
        phone.say("dL");
        bool seen = false;
        // Looked at every 20 us: a reader that held the snapshot's lock all
        // the time would keep the server thread from putting the press in.
        while (!seen && Clock::now() - sent < std::chrono::milliseconds(200)) {
            platform::phoneRead(state);
            seen = (state[0] & 0x80) != 0;
            if (!seen) std::this_thread::sleep_for(std::chrono::microseconds(20));
        }
        delays.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
        phone.say("uL");
        phone.next(0);
    }
    std::sort(delays.begin(), delays.end());
    double samePoll = 0;
    for (double delay : delays) samePoll += std::max(0.0, 1.0 - delay / 16.667);
    samePoll = samePoll / static_cast<double>(delays.size()) * 100;
    std::printf("latency over %d taps: median %.3f ms, 99th percentile %.3f ms, longest %.3f ms\n", taps,
                delays[delays.size() / 2], delays[delays.size() * 99 / 100], delays.back());
    std::printf("a touch and a key made together meet in the same 60 Hz poll: %.2f %% of the time\n", samePoll);
    phones.clear();
    phonesOff();
    return 0;
}
