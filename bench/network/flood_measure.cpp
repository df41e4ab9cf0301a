// Measures a hosting game's frame pace on loopback while one machine plays
// along and many peers attack the port: garbage, wrong codes, and floods of
// datagrams. Rounds of two human seats and eight computer seats are played
// on the headless platform, paced to 60 frames a second; every frame's work
// and every frame's start are timed. Not a test: the figures depend on the
// machine (tests/e2e/measure_network.sh runs it).
//
//   brask_network_measure [ATTACKERS [SECONDS [PORT]]]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/frame_thread.h"
#include "app/host_frame.h"
#include "effects/random.h"
#include "game/play_control.h"
#include "game/player.h"
#include "input/keyboard.h"
#include "net/handoff.h"
#include "net/messages.h"
#include "net/net_link.h"
#include "platform/headless/headless.h"
#include "platform/network.h"
#include "screens/main_menu.h"
#include "screens/round_screen.h"
#include "support/headless_game.h"
#include "support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

std::atomic<bool> s_stop{false};
std::atomic<uint64_t> s_attackDatagrams{0};
std::atomic<uint64_t> s_attackLinks{0};
std::atomic<uint64_t> s_framesSeen{0};

// One attacker: behaviour 0 sends garbage once linked, 1 says hello with a
// wrong code, 2 floods keys messages without a hello; each links again
// whenever it is dropped, until the run ends.
void attack(int index, uint16_t port) {
    uint32_t random = 977u * static_cast<uint32_t>(index + 1);
    auto draw = [&random] {
        random = random * 1103515245u + 12345u;
        return random >> 8;
    };
    std::vector<uint8_t> bytes;
    while (!s_stop.load()) {
        std::string failure;
        platform::Transport* t = platform::netConnect("127.0.0.1", port, failure);
        if (t == nullptr) return;
        s_attackLinks.fetch_add(1);
        bool linked = false;
        bool gone = false;
        const auto until = Clock::now() + std::chrono::seconds(3);
        while (!gone && !s_stop.load() && Clock::now() < until) {
            platform::NetEvent event;
            while (t->next(t->self, event, 2)) {
                if (event.kind == platform::NetEvent::Kind::connected) linked = true;
                if (event.kind == platform::NetEvent::Kind::disconnected) gone = true;
            }
            if (!linked) continue;
            bytes.clear();
            switch (index % 3) {
            case 0:
                for (uint32_t i = draw() % 300; i > 0; --i) bytes.push_back(static_cast<uint8_t>(draw()));
                break;
            case 1:
                net::writeHello(bytes, {draw() % 1000000, draw()});
                break;
            default: {
                net::Keys keys;
                keys.batchCount = 1;
                net::writeKeysHead(bytes, keys);
                const uint16_t code = 0x1E;
                net::writeCodeList(bytes, &code, 1);
                break;
            }
            }
            for (int burst = 0; burst < (index % 3 == 2 ? 20 : 1); ++burst) {
                t->send(t->self, 0, static_cast<uint8_t>(draw() % 2), bytes.data(), bytes.size());
                s_attackDatagrams.fetch_add(1);
            }
            t->flush(t->self);
        }
        platform::netClose(t, false);
    }
}

// The machine that plays along: its network thread is the real one; its
// frame thread only takes what arrives and sends a key change now and then.
void playAlong(NetLink& joined) {
    std::vector<uint8_t> message;
    uint16_t code = 0x1E;
    int tick = 0;
    while (!s_stop.load()) {
        while (joined.toFrame.pop(message))
            if (!message.empty() && message[0] == handoff::kRoundFrame) s_framesSeen.fetch_add(1);
        if (++tick % 30 == 0) {
            std::vector<uint8_t> batch = {handoff::kKeyBatch};
            net::writeCodeList(batch, &code, 1);
            joined.fromFrame.push(batch.data(), batch.size());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
}

void tap(int code) {
    headless::keyDown(code);
}

}  // namespace

int main(int argc, char** argv) {
    const int attackers = argc > 1 ? std::atoi(argv[1]) : 100;
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 20;
    const uint16_t port = static_cast<uint16_t>(argc > 3 ? std::atoi(argv[3]) : 28961);
    TempDir folder;

    startHeadlessGame();
    g_running.store(1);
    g_speed = 1;
    g_random.seed(4242);
    for (int seat = 0; seat < kSeatCount; ++seat) {
        g_players[seat]->active = 1;
        g_players[seat]->human = seat < 2 ? 1 : 0;
    }
    NetLink host;
    std::string failure;
    if (!host.startHost(port, failure)) {
        std::fprintf(stderr, "brask_network_measure: %s\n", failure.c_str());
        return 1;
    }
    g_netLink = &host;
    g_hosting = true;
    hostFrameStart();
    NetLink joined;
    if (!joined.startJoin("127.0.0.1", port, host.code, 99, failure)) {
        std::fprintf(stderr, "brask_network_measure: %s\n", failure.c_str());
        return 1;
    }
    std::thread along(playAlong, std::ref(joined));
    std::vector<std::thread> attack_threads;
    // A thread of its own for every ten attackers.
    for (int group = 0; group * 10 < attackers; ++group)
        attack_threads.emplace_back([group, attackers, port] {
            std::vector<std::thread> each;
            for (int i = group * 10; i < std::min(attackers, group * 10 + 10); ++i) each.emplace_back(attack, i, port);
            for (std::thread& t : each) t.join();
        });

    showMainMenu();
    FrameState state;
    std::vector<double> work;
    std::vector<double> between;
    work.reserve(static_cast<size_t>(seconds) * 70);
    between.reserve(static_cast<size_t>(seconds) * 70);
    int rounds = 0;
    int32_t delay = -1;
    const auto start = Clock::now();
    auto due = start;
    auto last = start;
    const auto frame = std::chrono::microseconds(16667);
    while (Clock::now() - start < std::chrono::seconds(seconds)) {
        std::this_thread::sleep_until(due);
        const auto began = Clock::now();
        if (work.size() > 0) between.push_back(std::chrono::duration<double, std::milli>(began - last).count());
        last = began;
        headless::releaseAllKeys();
        const KeyHandler handler = g_keyboard->keyHandler.load();
        // SPACE every other frame outside a round (statistics, menu, a new
        // round), once the machine that plays along has had a second to join.
        if (handler != playKeys && work.size() > 60 && work.size() % 2 == 0) tap(key::space);
        stepFrame(state);
        g_display->present();
        if (g_keyboard->keyHandler.load() == playKeys && handler != playKeys) {
            ++rounds;
            delay = host.host->delay.load();
        }
        work.push_back(std::chrono::duration<double, std::milli>(Clock::now() - began).count());
        due += frame;
        // A frame that ran long does not make the next ones hurry.
        if (Clock::now() > due) due = Clock::now();
    }
    s_stop.store(true);
    for (std::thread& t : attack_threads) t.join();
    along.join();
    hostFrameStop();
    g_hosting = false;
    g_netLink = nullptr;
    joined.close();
    host.close();
    stopHeadlessGame();

    auto report = [](const char* what, std::vector<double> v) {
        std::sort(v.begin(), v.end());
        if (v.empty()) return;
        std::printf("%-28s median %6.2f ms, 99th %6.2f ms, longest %6.2f ms, over 25 ms: %zu\n", what,
                    v[v.size() / 2], v[v.size() * 99 / 100], v.back(),
                    static_cast<size_t>(std::count_if(v.begin(), v.end(), [](double ms) { return ms > 25; })));
    };
    std::printf("attackers %d for %d s: %llu links, %llu datagrams; %d rounds, input delay %d\n", attackers, seconds,
                static_cast<unsigned long long>(s_attackLinks.load()),
                static_cast<unsigned long long>(s_attackDatagrams.load()), rounds, delay);
    std::printf("frames %zu; the joined machine received %llu round frames\n", work.size(),
                static_cast<unsigned long long>(s_framesSeen.load()));
    report("frame work", work);
    report("frame start to frame start", between);
    return 0;
}
