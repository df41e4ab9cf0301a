// One machine of a networked game, in a process of its own, on the headless
// platform with the real ENet transport and the game's own frame code, paced
// to 60 frames a second. The host plays scripted rounds; a joined machine
// follows it and presses scripted keys. Each writes a log of its frames,
// rounds and screens, stamped on the steady clock (the same clock for every
// process on one machine), which tests/e2e/machine_logs.py reads. Not a test:
// the figures depend on the machine (tests/e2e/measure_machines.sh runs it).
//
//   brask_machine_measure host PORT ROUNDS LOG [--machines N] [--steered N] [--own N] [--screens]
//                         [--keep] [--seconds S]
//   brask_machine_measure join ADDRESS:PORT CODE LOG [--keep] [--seconds S]
//
// The host prints its hosting line (with the code) first, as the game does.
// --machines: wait (at most 30 s) for N joined machines before the first
// round. --steered: each joined machine steers N seats (at most 3) with its
// A/S, D/F and J/K; every other seat of the ten is a computer's. Without
// it the joined machines' keys only travel, and seats 1 and 2 are human
// seats nobody steers. --own: the host's keyboard steers N seats (at
// most 3) the same way, before the joined machines' seats. --screens:
// before each round the host goes through the setup screen, a seat's
// dialog and the key check. --keep: each round's lastround.rpl is copied
// to kept/NNN.rpl in the current folder, and "kept round N" printed.
// --seconds: the run ends after S seconds whatever it reached (600).
//
// Log lines (times in microseconds of the steady clock):
//   F START WORK R|S     a frame: its start, its work, in a round or not
//   R ROUND START DELAY MACHINES     a round began (DELAY, MACHINES: host only)
//   E ROUND END CPU WALL FRAMES FRAME_CPU   it ended; CPU is the process's
//                        time on a core in it, FRAME_CPU the frame thread's (-1: unknown)
//   D START HASH         host: a picture screen drawn in the frame begun at START
//   S END HASH           joined: a screen shown by the frame that ended at END
#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/frame_thread.h"
#include "app/joined_frame.h"
#include "app/network_start.h"
#include "effects/random.h"
#include "game/field_hash.h"
#include "game/replay_format.h"
#include "game/play_control.h"
#include "game/player.h"
#include "input/key_codes.h"
#include "input/keyboard.h"
#include "net/net_link.h"
#include "platform/headless/headless.h"
#include "screens/key_check.h"
#include "screens/main_menu.h"
#include "screens/player_setup.h"
#include "screens/replay_screen.h"
#include "screens/round_screen.h"
#include "screens/setup_screen.h"
#include "screens/statistics.h"
#include "support/headless_game.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kFrame = std::chrono::microseconds(16667);
constexpr int kMostSteered = 3;
// The keys (scan codes) a joined machine steers its seats with, left and
// right: A/S, D/F, J/K.
constexpr int kSteerKeys[kMostSteered][2] = {{0x1E, 0x1F}, {0x20, 0x21}, {0x24, 0x25}};
constexpr int kScanQ = 0x10;
// Frames between two of the host's key presses outside a round: long
// enough that every screen is drawn, sent and shown on its own.
constexpr int kHostKeyGap = 20;
constexpr int kWaitForMachinesSeconds = 30;

// A player's hands in a round: now and then a tap of one of the steering
// keys, held for a few frames.
class Hands {
public:
    explicit Hands(uint32_t seed) { random_.seed(seed); }
    void frame() {
        if (held_ > 0 && --held_ == 0) headless::releaseAllKeys();
        if (held_ != 0 || random_.draw() % 20 != 0) return;
        const int seat = static_cast<int>(random_.draw() % kMostSteered);
        headless::keyDown(kSteerKeys[seat][random_.draw() % 2]);
        held_ = 2 + static_cast<int>(random_.draw() % 4);
    }
    void release() {
        if (held_ > 0) headless::releaseAllKeys();
        held_ = 0;
    }

private:
    Random random_;
    int held_ = 0;
};

int64_t microseconds(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count();
}

double processCpuMicroseconds() { return 1e6 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// The calling thread's time on a core, from the scheduler's own count in
// nanoseconds where the system shows it (Linux), else -1: it tells the
// frame thread's share from the network thread's.
double threadCpuMicroseconds() {
    std::ifstream in("/proc/thread-self/schedstat");
    double nanoseconds = -1;
    if (!(in >> nanoseconds)) return -1;
    return nanoseconds / 1000;
}

struct Options {
    bool host = false;
    uint16_t port = 0;
    int rounds = 0;
    const char* target = nullptr;
    const char* code = nullptr;
    const char* log = nullptr;
    int machines = 0;
    int steered = 0;
    int own = 0;
    bool screens = false;
    bool keep = false;
    int seconds = 600;
};

bool parse(int argc, char** argv, Options& o) {
    if (argc < 5) return false;
    o.host = std::strcmp(argv[1], "host") == 0;
    if (!o.host && std::strcmp(argv[1], "join") != 0) return false;
    if (o.host) {
        o.port = static_cast<uint16_t>(std::atoi(argv[2]));
        o.rounds = std::atoi(argv[3]);
        if (o.port == 0 || o.rounds < 1) return false;
    } else {
        o.target = argv[2];
        o.code = argv[3];
    }
    o.log = argv[4];
    for (int i = 5; i < argc; ++i) {
        const bool value = i + 1 < argc;
        if (std::strcmp(argv[i], "--screens") == 0) {
            o.screens = true;
        } else if (std::strcmp(argv[i], "--keep") == 0) {
            o.keep = true;
        } else if (value && std::strcmp(argv[i], "--machines") == 0) {
            o.machines = std::clamp(std::atoi(argv[++i]), 0, kLastMachine - 1);
        } else if (value && std::strcmp(argv[i], "--steered") == 0) {
            o.steered = std::clamp(std::atoi(argv[++i]), 0, kMostSteered);
        } else if (value && std::strcmp(argv[i], "--own") == 0) {
            o.own = std::clamp(std::atoi(argv[++i]), 0, kMostSteered);
        } else if (value && std::strcmp(argv[i], "--seconds") == 0) {
            o.seconds = std::max(1, std::atoi(argv[++i]));
        } else {
            return false;
        }
    }
    return true;
}

// What a run keeps in memory and writes once it has ended, so that no file
// is written while the frames are timed.
class Log {
public:
    Log() { text_.reserve(1 << 22); }
    void line(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        char buffer[160];
        va_list args;
        va_start(args, format);
        const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
        if (n > 0) text_.append(buffer, static_cast<size_t>(std::min<int>(n, sizeof buffer - 1)));
    }
    bool write(const char* file) const {
        FILE* out = std::fopen(file, "w");
        if (out == nullptr) return false;
        const bool ok = std::fwrite(text_.data(), 1, text_.size(), out) == text_.size();
        return std::fclose(out) == 0 && ok;
    }

private:
    std::string text_;
};

bool pictureShown() {
    const KeyHandler handler = g_keyboard->keyHandler.load();
    return handler != playKeys && !(g_screen == 1 && !g_replayShown);
}

// The host's keys outside a round: from the menu through the setup screen,
// seat 2's dialog, the setup screen again, the key check (one key lit
// there) and back, then a round; SPACE leaves the statistics. Returns the
// key to tap now, or 0.
class HostScript {
public:
    bool tour = false;
    int key(int frame) {
        if (frame - last_ < kHostKeyGap) return 0;
        last_ = frame;
        const KeyHandler handler = g_keyboard->keyHandler.load();
        if (handler == menuKeys) {
            if (tour && step_ == 0) {
                step_ = 1;
                return key::returnKey;
            }
            step_ = 0;
            return key::space;
        }
        if (handler == setupKeys) {
            if (step_ == 1) {
                step_ = 2;
                return key::f2;
            }
            if (step_ == 2) {
                step_ = 3;
                return key::tab;
            }
            step_ = 4;
            return key::escape;
        }
        if (handler == playerSetupKeys) return key::escape;
        if (handler == keyCheckKeys) {
            if (!lit_) {
                lit_ = true;
                return kScanQ;
            }
            lit_ = false;
            return key::escape;
        }
        // The statistics, and whatever else a round may end in.
        return key::space;
    }

private:
    int last_ = 0;
    int step_ = 0;
    bool lit_ = false;
};

struct Run {
    Options options;
    Log log;
    FrameState state;
    Clock::time_point began;
    double roundCpu = 0;
    double roundFrameCpu = 0;
    Clock::time_point roundBegan;
    int roundFrames = 0;
    int rounds = 0;
    bool inRound = false;
    uint64_t shownHash = 0;
};

void roundBegins(Run& run, int32_t delay, int machines) {
    run.inRound = true;
    run.roundCpu = processCpuMicroseconds();
    run.roundFrameCpu = threadCpuMicroseconds();
    run.roundBegan = run.began;
    run.roundFrames = 0;
    ++run.rounds;
    run.log.line("R %d %lld %d %d\n", run.rounds, static_cast<long long>(microseconds(run.began)),
                 static_cast<int>(delay), machines);
}

void roundEnds(Run& run) {
    run.inRound = false;
    if (run.options.keep) {
        char name[32];
        std::snprintf(name, sizeof name, "kept/%03d.rpl", run.rounds);
        std::error_code ignored;
        std::filesystem::create_directories("kept", ignored);
        std::filesystem::copy_file(kLastRoundFile, name, std::filesystem::copy_options::overwrite_existing, ignored);
        // In order with what the game writes to stderr about the round.
        std::printf("kept round %d\n", run.rounds);
        std::fflush(stdout);
    }
    const auto now = Clock::now();
    const double frameCpu = threadCpuMicroseconds();
    run.log.line("E %d %lld %.0f %lld %d %.0f\n", run.rounds, static_cast<long long>(microseconds(now)),
                 processCpuMicroseconds() - run.roundCpu,
                 static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(now - run.roundBegan).count()),
                 run.roundFrames, frameCpu < 0 || run.roundFrameCpu < 0 ? -1.0 : frameCpu - run.roundFrameCpu);
}

void seatTheMachines(int machines, int steered, int own) {
    int seat = 0;
    for (int machine = 1; machine < 2 + machines; ++machine) {
        for (int i = 0; i < (machine == 1 ? own : steered) && seat < kSeatCount; ++i, ++seat) {
            Player& p = *g_players[seat];
            p.active = 1;
            p.human = 1;
            p.leftKey = machine == 1 ? kSteerKeys[i][0] : machineCode(machine, kSteerKeys[i][0]);
            p.rightKey = machine == 1 ? kSteerKeys[i][1] : machineCode(machine, kSteerKeys[i][1]);
        }
    }
    // A round ends when no human seat is left, so without steered seats
    // the first two stay human on keys nobody presses: they run straight
    // into a wall, the same way in every run.
    const int humans = seat == 0 ? 2 : seat;
    for (; seat < kSeatCount; ++seat) {
        g_players[seat]->active = 1;
        g_players[seat]->human = seat < humans ? 1 : 0;
    }
}

int host(Run& run) {
    const Options& o = run.options;
    NetworkOptions network;
    network.host = true;
    network.port = o.port;
    network.portGiven = true;
    if (startNetwork(network) != 0) return 1;
    networkBeforeFrames();
    seatTheMachines(o.machines, o.steered, o.own);
    showMainMenu();
    HostScript script;
    script.tour = o.screens;
    const auto start = Clock::now();
    const auto until = start + std::chrono::seconds(o.seconds);
    auto due = start;
    int frame = 0;
    int scripted = -1;  // frames since the machines were all in
    int afterLast = 0;
    Hands hands(1001);
    while (Clock::now() < until && g_running.load() != 0) {
        std::this_thread::sleep_until(due);
        run.began = Clock::now();
        const KeyHandler before = g_keyboard->keyHandler.load();
        if (before == playKeys && o.own > 0) {
            hands.frame();
        } else {
            hands.release();
            headless::releaseAllKeys();
        }
        if (scripted < 0 && (g_netLink->host->joinedCount.load() >= o.machines ||
                             Clock::now() - start > std::chrono::seconds(kWaitForMachinesSeconds))) {
            // The same rounds whoever joined: the wait on the menu drew numbers.
            g_random.seed(4242);
            scripted = 0;
        }
        if (scripted >= 0 && before != playKeys && run.rounds < o.rounds)
            if (const int k = script.key(scripted); k != 0) headless::keyDown(k);
        runFrame(run.state);
        const auto ended = Clock::now();
        const KeyHandler after = g_keyboard->keyHandler.load();
        if (after == playKeys && !run.inRound)
            roundBegins(run, g_netLink->host->joinedCount.load() > 0 ? g_netLink->host->delay.load() : 0,
                         g_netLink->host->joinedCount.load());
        if (run.inRound) ++run.roundFrames;
        run.log.line("F %lld %lld %c\n", static_cast<long long>(microseconds(run.began)),
                     static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(ended - run.began).count()),
                     run.inRound ? 'R' : 'S');
        if (run.inRound && after != playKeys) roundEnds(run);
        if (!run.inRound && pictureShown()) {
            const uint64_t hash = fieldHash(*g_display);
            if (hash != run.shownHash) {
                run.shownHash = hash;
                run.log.line("D %lld %016llx\n", static_cast<long long>(microseconds(run.began)),
                             static_cast<unsigned long long>(hash));
            }
        }
        if (scripted >= 0) ++scripted;
        ++frame;
        // Once the last round is over, a second for its statistics to reach everyone.
        if (run.rounds >= o.rounds && !run.inRound && ++afterLast > 90) break;
        due += kFrame;
        // A frame that ran long does not make the next ones hurry.
        if (Clock::now() > due) due = Clock::now();
    }
    std::printf("host: %d rounds in %d frames\n", run.rounds, frame);
    stopNetwork();
    return 0;
}

// The joined machine's player: its hands play in its rounds.
int join(Run& run) {
    const Options& o = run.options;
    NetworkOptions network;
    network.join = true;
    network.target = o.target;
    network.code = o.code;
    if (startNetwork(network) != 0) return 1;
    networkBeforeFrames();
    Hands hands(static_cast<uint32_t>(1000 + joinedMachine()));
    const auto until = Clock::now() + std::chrono::seconds(o.seconds);
    auto due = Clock::now();
    while (Clock::now() < until && g_running.load() != 0) {
        std::this_thread::sleep_until(due);
        run.began = Clock::now();
        if (joinedInRound()) {
            hands.frame();
        } else {
            hands.release();
        }
        runJoinedFrame(run.state);
        const auto ended = Clock::now();
        const bool inRound = joinedInRound();
        if (inRound && !run.inRound) roundBegins(run, -1, -1);
        if (run.inRound) ++run.roundFrames;
        run.log.line("F %lld %lld %c\n", static_cast<long long>(microseconds(run.began)),
                     static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(ended - run.began).count()),
                     run.inRound ? 'R' : 'S');
        if (run.inRound && !inRound) roundEnds(run);
        if (!inRound) {
            const uint64_t hash = fieldHash(*g_display);
            if (hash != run.shownHash) {
                run.shownHash = hash;
                run.log.line("S %lld %016llx\n", static_cast<long long>(microseconds(ended)),
                             static_cast<unsigned long long>(hash));
            }
        }
        due += kFrame;
        if (Clock::now() > due) due = Clock::now();
    }
    std::printf("machine %d: %d rounds, exit %d\n", joinedMachine(), run.rounds, g_joinedExitCode);
    stopNetwork();
    return g_joinedExitCode;
}

}  // namespace

int main(int argc, char** argv) {
    Run run;
    if (!parse(argc, argv, run.options)) {
        std::fputs("usage: brask_machine_measure host PORT ROUNDS LOG [--machines N] [--steered N] [--own N] "
                   "[--screens] [--keep] [--seconds S]\n"
                   "       brask_machine_measure join ADDRESS:PORT CODE LOG [--keep] [--seconds S]\n",
                   stderr);
        return 2;
    }
    startHeadlessGame();
    g_running.store(1);
    const int status = run.options.host ? host(run) : join(run);
    stopHeadlessGame();
    if (!run.log.write(run.options.log)) {
        std::fprintf(stderr, "brask_machine_measure: cannot write %s\n", run.options.log);
        return 1;
    }
    return status;
}
