// One machine of a game played across machines, as a process of its own:
// the host or a joined machine, on the headless platform with the real
// network transport, paced to 60 frames a second. It starts and joins the
// way the game does (--host / --join), presses scripted keys for its own
// seats, keeps every round's lastround.rpl and logs every frame's start and
// work, so that several of them, one per machine (or per network
// namespace), show whether the machines stay in step and keep their pace.
// Not a test: the figures depend on the machine and the link
// (tests/e2e/emulated_network.sh runs it).
//
//   brask_network_machine host PORT MACHINES ROUNDS SEED FOLDER
//   brask_network_machine join ADDRESS:PORT CODE SEED FOLDER
//
// The host waits for MACHINES machines (itself included), plays ROUNDS
// rounds and ends the game; a joined machine plays until the host ends it.
// In FOLDER: kept/NNN.rpl (each round's lastround.rpl), frames.log (one
// line a frame: start ms, start-to-start ms, work ms, 1 in a round) and
// summary.txt. Seats: two on each machine's keyboard (A/D and J/L), the
// seats no machine has are computer seats.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/frame_thread.h"
#include "app/host_frame.h"
#include "app/joined_frame.h"
#include "app/network_start.h"
#include "effects/random.h"
#include "game/play_control.h"
#include "game/player.h"
#include "game/replay_format.h"
#include "input/key_codes.h"
#include "input/keyboard.h"
#include "net/net_link.h"
#include "platform/headless/headless.h"
#include "screens/main_menu.h"
#include "screens/round_screen.h"
#include "support/headless_game.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int32_t kSeatKeys[4] = {0x1E, 0x20, 0x24, 0x26};  // A D J L
constexpr int kSeatsPerMachine = 2;
constexpr double kStallMs = 100;

// This machine's hands: now and then a seat key goes down for a few frames.
class ScriptedHands {
public:
    explicit ScriptedHands(uint32_t seed) : random_(seed * 2654435761u + 1) {}
    void frame() {
        for (int k = 0; k < 4; ++k) {
            if (held_[k] > 0 && --held_[k] == 0) headless::keyUp(kSeatKeys[k]);
        }
        if (draw() % 12 != 0) return;
        const int k = static_cast<int>(draw() % 4);
        if (held_[k] > 0) return;
        held_[k] = 1 + static_cast<int>(draw() % 6);
        headless::keyDown(kSeatKeys[k]);
    }
    void release() {
        for (int k = 0; k < 4; ++k) {
            if (held_[k] > 0) headless::keyUp(kSeatKeys[k]);
            held_[k] = 0;
        }
    }

private:
    uint32_t draw() {
        random_ = random_ * 1103515245u + 12345u;
        return random_ >> 8;
    }
    uint32_t random_;
    int held_[4] = {};
};

// Frame starts and work, written when the run ends.
struct FrameLog {
    struct Entry {
        double start, gap, work;
        bool inRound;
    };
    std::vector<Entry> entries;
    Clock::time_point first = Clock::now();
    Clock::time_point last = first;

    Clock::time_point begin() {
        const Clock::time_point now = Clock::now();
        const double gap = entries.empty() ? 0 : std::chrono::duration<double, std::milli>(now - last).count();
        entries.push_back({std::chrono::duration<double, std::milli>(now - first).count(), gap, 0, false});
        last = now;
        return now;
    }
    void end(Clock::time_point began, bool inRound) {
        entries.back().work = std::chrono::duration<double, std::milli>(Clock::now() - began).count();
        entries.back().inRound = inRound;
    }
};

// Paced to 60 frames a second; a frame that ran long does not make the
// next ones hurry.
class Pace {
public:
    void wait() {
        std::this_thread::sleep_until(due_);
        due_ += std::chrono::microseconds(16667);
        if (Clock::now() > due_) due_ = Clock::now();
    }

private:
    Clock::time_point due_ = Clock::now();
};

void keepRound(int round) {
    std::error_code ignored;
    char name[32];
    std::snprintf(name, sizeof name, "kept/%03d.rpl", round);
    fs::copy_file(kLastRoundFile, name, fs::copy_options::overwrite_existing, ignored);
    // In order with what the game writes to stderr about the round.
    std::printf("kept round %d\n", round);
    std::fflush(stdout);
}

std::string figures(const char* what, std::vector<double> v, double over) {
    if (v.empty()) return std::string(what) + ": none\n";
    std::sort(v.begin(), v.end());
    char line[256];
    std::snprintf(line, sizeof line, "%s: median %.2f ms, 99th %.2f ms, longest %.2f ms, over %.0f ms: %zu\n", what,
                  v[v.size() / 2], v[v.size() * 99 / 100], v.back(), over,
                  static_cast<size_t>(std::count_if(v.begin(), v.end(), [over](double ms) { return ms > over; })));
    return line;
}

void writeLogs(const FrameLog& log, const std::string& head) {
    if (FILE* out = std::fopen("frames.log", "w")) {
        for (const FrameLog::Entry& e : log.entries)
            std::fprintf(out, "%.3f %.3f %.3f %d\n", e.start, e.gap, e.work, e.inRound ? 1 : 0);
        std::fclose(out);
    }
    std::vector<double> gaps, work;
    for (size_t i = 1; i < log.entries.size(); ++i) gaps.push_back(log.entries[i].gap);
    for (const FrameLog::Entry& e : log.entries) work.push_back(e.work);
    const std::string summary = head + "frames " + std::to_string(log.entries.size()) + "\n" +
                                figures("frame start to frame start", gaps, kStallMs) +
                                figures("frame work", work, kStallMs);
    if (FILE* out = std::fopen("summary.txt", "w")) {
        std::fputs(summary.c_str(), out);
        std::fclose(out);
    }
    std::fputs(summary.c_str(), stdout);
}

void seatTheMachines(int machines) {
    for (int seat = 0; seat < kSeatCount; ++seat) {
        Player& p = *g_players[seat];
        const int machine = 1 + seat / kSeatsPerMachine;
        p.active = 1;
        p.human = machine <= machines ? 1 : 0;
        if (p.human == 0) continue;
        const int32_t left = kSeatKeys[2 * (seat % kSeatsPerMachine)];
        const int32_t right = kSeatKeys[2 * (seat % kSeatsPerMachine) + 1];
        p.leftKey = machine == 1 ? left : machineCode(machine, left);
        p.rightKey = machine == 1 ? right : machineCode(machine, right);
    }
}

int runHost(uint16_t port, int machines, int rounds, uint32_t seed) {
    NetworkOptions options;
    options.host = true;
    options.port = port;
    options.portGiven = true;
    if (const int status = startNetwork(options); status != 0) return status;
    g_running.store(1);
    g_speed = 1;
    g_random.seed(seed);
    seatTheMachines(machines);
    networkBeforeFrames();
    showMainMenu();

    FrameState state;
    FrameLog log;
    Pace pace;
    ScriptedHands hands(seed);
    std::string delays;
    int played = 0;
    bool wasInRound = false;
    uint64_t frame = 0;
    const auto joinBy = Clock::now() + std::chrono::seconds(30);
    while (hostMachineCount() < machines) {
        if (Clock::now() > joinBy) {
            std::fprintf(stderr, "brask_network_machine: only %d of %d machines joined\n", hostMachineCount(),
                         machines);
            stopNetwork();
            return 1;
        }
        pace.wait();
        stepFrame(state);
        g_display->present();
    }
    // A second for the round trips to be measured before the first round.
    for (int i = 0; i < 60; ++i) {
        pace.wait();
        stepFrame(state);
        g_display->present();
    }
    while (played < rounds) {
        pace.wait();
        const auto began = log.begin();
        const bool inRound = g_keyboard->keyHandler.load() == playKeys;
        if (inRound) {
            hands.frame();
        } else if (++frame % 2 == 0) {
            // SPACE every other frame outside a round: statistics, menu, a new round.
            headless::keyDown(key::space);
        } else {
            headless::keyUp(key::space);
        }
        stepFrame(state);
        g_display->present();
        const bool nowInRound = g_keyboard->keyHandler.load() == playKeys;
        if (nowInRound && !wasInRound) {
            headless::keyUp(key::space);
            delays += " " + std::to_string(g_netLink->host->delay.load());
        }
        if (!nowInRound && wasInRound) {
            hands.release();
            keepRound(++played);
        }
        wasInRound = nowInRound;
        log.end(began, nowInRound);
    }
    // The last round's frames reach everyone before the host says goodbye.
    for (int i = 0; i < 120; ++i) {
        pace.wait();
        stepFrame(state);
        g_display->present();
    }
    stopNetwork();
    writeLogs(log, "host, " + std::to_string(machines) + " machines, " + std::to_string(played) +
                       " rounds\ninput delay per round:" + delays + "\n");
    return 0;
}

int runJoined(const char* target, const char* code, uint32_t seed) {
    NetworkOptions options;
    options.join = true;
    options.target = target;
    options.code = code;
    if (const int status = startNetwork(options); status != 0) return status;
    g_running.store(1);
    networkBeforeFrames();
    FrameState state;
    FrameLog log;
    Pace pace;
    ScriptedHands hands(seed + static_cast<uint32_t>(joinedMachine()));
    int played = 0;
    bool wasInRound = false;
    while (g_running.load() != 0) {
        pace.wait();
        const auto began = log.begin();
        if (wasInRound) hands.frame();
        runJoinedFrame(state);
        const bool nowInRound = joinedInRound();
        if (!nowInRound && wasInRound) {
            hands.release();
            keepRound(++played);
        }
        wasInRound = nowInRound;
        log.end(began, nowInRound);
    }
    stopNetwork();
    writeLogs(log, "machine " + std::to_string(joinedMachine()) + ", " + std::to_string(played) + " rounds\n");
    return g_joinedExitCode;
}

int usage() {
    std::fputs("usage: brask_network_machine host PORT MACHINES ROUNDS SEED FOLDER\n"
               "       brask_network_machine join ADDRESS:PORT CODE SEED FOLDER\n",
               stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (!((mode == "host" && argc == 7) || (mode == "join" && argc == 6))) return usage();
    const fs::path folder = argv[argc - 1];
    std::error_code failed;
    fs::create_directories(folder / "kept", failed);
    fs::current_path(folder, failed);
    if (failed) {
        std::fprintf(stderr, "brask_network_machine: cannot work in %s\n", folder.c_str());
        return 1;
    }
    startHeadlessGame();
    const int status =
        mode == "host"
            ? runHost(static_cast<uint16_t>(std::atoi(argv[2])), std::clamp(std::atoi(argv[3]), 1, 10),
                      std::atoi(argv[4]), static_cast<uint32_t>(std::strtoul(argv[5], nullptr, 10)))
            : runJoined(argv[2], argv[3], static_cast<uint32_t>(std::strtoul(argv[4], nullptr, 10)));
    stopHeadlessGame();
    return status;
}
