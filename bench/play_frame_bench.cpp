// The cost of one frame of the running game on the headless platform: a
// play frame with ten computer-steered seats, and a main-menu frame with the
// rippling title. The play frame is the round's own work alone (poll, turns,
// moves, recording); the headless present, whose copies and row checks
// stand for nothing the real screen does, stays out of it. The menu frame
// includes it.
#include <benchmark/benchmark.h>

#include <vector>

#include "app/frame_thread.h"
#include "effects/explosion.h"
#include "effects/random.h"
#include "effects/ripples.h"
#include "game/play_control.h"
#include "game/player.h"
#include "game/roster.h"
#include "game/round.h"
#include "input/keyboard.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "screens/main_menu.h"
#include "screens/round_screen.h"
#include "support/headless_game.h"
#include "video/display.h"
#include "video/picture.h"

namespace {

struct Game {
    Game() {
        startHeadlessGame();
        g_random.seed(1);
        g_running.store(1);
    }
    ~Game() {
        stopHeadlessGame();
    }
};

// A round of computers alone ends after one step; a human who never moves
// keeps it going, so the frames measured are ordinary play frames.
void startComputerRound() {
    for (Player* p : g_players) {
        p->active = 1;
        p->human = 0;
    }
    startRound();
    humansAlive = 1;
}

void BM_PlayFrameTenComputerSeats(benchmark::State& state) {
    Game game;
    FrameState frame;
    startComputerRound();
    int64_t frames = 0;
    for (auto _ : state) {
        if (aliveCount <= 1) {
            state.PauseTiming();
            startComputerRound();
            state.ResumeTiming();
        }
        stepFrame(frame);
        ++frames;
    }
    state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_PlayFrameTenComputerSeats);

void BM_MenuFrameWithRipples(benchmark::State& state) {
    Game game;
    std::vector<uint8_t> target(Ripples::kWidth * Ripples::kHeight);
    std::vector<uint8_t> source(target.size());
    for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i * 7 / 320);
    Picture picture("", *g_display->palette);
    picture.width = Ripples::kWidth;
    picture.height = Ripples::kHeight;
    picture.pitch = Ripples::kWidth;
    picture.pixels = target.data();
    Ripples* ripples = new Ripples(target.data(), source.data());
    g_titlePicture = &picture;
    g_ripples = ripples;
    // The headless screen refills the memory it lends every frame, so that
    // tests see unpainted pixels, which the real screen never does: here the
    // frame is drawn in the back buffer and copied, as without lending.
    headless::lendFrames(false);
    showMainMenu();
    FrameState frame;
    for (auto _ : state) runFrame(frame);
    g_ripples = nullptr;
    g_titlePicture = nullptr;
    picture.pixels = nullptr;
    delete ripples;
}
BENCHMARK(BM_MenuFrameWithRipples);

}  // namespace
