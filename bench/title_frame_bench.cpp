// One frame of the main menu: a ripple drop, a step and a render of the
// waves, the stretched copy of the title picture onto the 800 x 600 back
// buffer and the four menu lines. It must fit well inside one refresh
// (16.7 ms at 60 Hz); the counter frames_per_refresh says how many such
// frames would. A plain copy of the back buffer's bytes is the floor.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "effects/ripples.h"
#include "effects/ripples_wide.h"
#include "platform/platform.h"
#include "screens/main_menu.h"
#include "video/display.h"
#include "video/palette.h"
#include "video/picture.h"

namespace {

constexpr double kRefreshSeconds = 1.0 / 60.0;
constexpr int32_t kScreenWidth = 800, kScreenHeight = 600;

// A busy 320 x 240 8-bit title picture, written once for the benchmarks.
std::string writeTitlePicture() {
    const std::string path = (std::filesystem::temp_directory_path() / "brask_bench_title.bmp").string();
    std::vector<uint8_t> b(14 + 40 + 1024 + 320 * 240, 0);
    auto put32 = [&b](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    b[0] = 'B', b[1] = 'M';
    put32(2, uint32_t(b.size()));
    put32(10, 14 + 40 + 1024);
    put32(14, 40);
    put32(18, 320);
    put32(22, 240);
    b[26] = 1, b[28] = 8;
    for (int i = 0; i < 256; ++i) b[54 + 4 * i] = b[55 + 4 * i] = b[56 + 4 * i] = uint8_t(i);
    for (size_t k = 0; k < 320 * 240; ++k) b[1078 + k] = uint8_t((k * 7 + k / 320 * 13) % 251);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f != nullptr) {
        std::fwrite(b.data(), 1, b.size(), f);
        std::fclose(f);
    }
    return path;
}

struct TitleScreen {
    std::vector<uint8_t> memory = std::vector<uint8_t>(size_t(kScreenWidth) * kScreenHeight, 0);
    Display display;
    std::unique_ptr<Picture> picture, copy;
    std::unique_ptr<Ripples> ripples;

    TitleScreen() {
        display.backBuffer = memory.data();
        display.pitch = kScreenWidth;
        display.width = kScreenWidth;
        display.height = kScreenHeight;
        display.bytesPerPixel = 1;
        display.palette = loadPalette(nullptr);
        display.font = platform::fontOpen("Courier New", 18, true);
        const std::string file = writeTitlePicture();
        copy = std::make_unique<Picture>(file.c_str(), *display.palette);
        picture = std::make_unique<Picture>(file.c_str(), *display.palette);
        ripples = std::make_unique<Ripples>(*picture, *copy);
        g_display = &display;
        // Waves already running, as after a while on the menu.
        for (int i = 0; i < 120; ++i) {
            if (i % 7 == 0) ripples->drop(40 + i * 13 % 240, 30 + i * 17 % 180, 12, 400);
            ripples->step();
        }
    }
    ~TitleScreen() {
        g_display = nullptr;
        display.backBuffer = nullptr;
    }
};

// The wide vector forms of the render and the stretched copy (1) or the
// narrower or plain loops (0) for one benchmark; the default again after it.
struct VectorForms {
    explicit VectorForms(int64_t wide) {
        allowWideRipples(wide != 0);
        allowWidePictureRows(wide != 0);
    }
    ~VectorForms() {
            }
};

// The step, render, stretched copy and menu lines of one frame.
void titleFrame(TitleScreen& screen) {
    screen.ripples->stepAndRender();
    stretchPicture(*screen.picture, {1, 1, 319, 239}, screen.display.backBuffer, screen.display.pitch,
                   screen.display.width, screen.display.height, {1, 1, 799, 599});
    drawMainMenu();
    benchmark::DoNotOptimize(screen.memory.data());
    benchmark::ClobberMemory();
}

// How many such frames would fit in one refresh, from the loop's own time.
void reportBudget(benchmark::State& state, std::chrono::steady_clock::time_point start) {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (state.iterations() > 0 && seconds > 0)
        state.counters["frames_per_refresh"] = kRefreshSeconds / (seconds / double(state.iterations()));
}

// Argument: VectorForms. Drops come as on the menu: one, then 0 to 14
// frames without.
void BM_TitleFrame(benchmark::State& state) {
    TitleScreen screen;
    const VectorForms forms(state.range(0));
    uint32_t n = 1;
    int32_t countdown = 0;
    auto draw = [&n] { return (n = n * 1103515245u + 12345u) >> 8; };
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (countdown-- == 0) {
            screen.ripples->drop(int32_t(draw() % 320), int32_t(draw() % 240), 12, 400);
            countdown = int32_t(draw() % 15);
        }
        titleFrame(screen);
    }
    reportBudget(state, start);
}
BENCHMARK(BM_TitleFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// A drop every frame, far more than the menu ever makes: the water grows
// rough, and most of the render's samples are steep ones.
void BM_TitleFrameDropEveryFrame(benchmark::State& state) {
    TitleScreen screen;
    const VectorForms forms(state.range(0));
    int32_t n = 0;
    for (auto _ : state) {
        screen.ripples->drop(n * 97 % 320, n * 61 % 240, 12, 400);
        ++n;
        titleFrame(screen);
    }
}
BENCHMARK(BM_TitleFrameDropEveryFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The parts on their own, to see where a slow frame spends its time.
void BM_TitleRipplesStep(benchmark::State& state) {
    TitleScreen screen;
    for (auto _ : state) {
        screen.ripples->step();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TitleRipplesStep)->Unit(benchmark::kMicrosecond);

void BM_TitleRipplesRender(benchmark::State& state) {
    TitleScreen screen;
    const VectorForms forms(state.range(0));
    for (auto _ : state) {
        screen.ripples->render();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TitleRipplesRender)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_TitleStretchedCopy(benchmark::State& state) {
    TitleScreen screen;
    const VectorForms forms(state.range(0));
    for (auto _ : state) {
        stretchPicture(*screen.picture, {1, 1, 319, 239}, screen.display.backBuffer, screen.display.pitch,
                       screen.display.width, screen.display.height, {1, 1, 799, 599});
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TitleStretchedCopy)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_TitleMenuText(benchmark::State& state) {
    TitleScreen screen;
    for (auto _ : state) {
        drawMainMenu();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TitleMenuText)->Unit(benchmark::kMicrosecond);

// The floor: copying the frame's 800 x 600 bytes once, nothing computed.
void BM_TitleFramePlainCopy(benchmark::State& state) {
    std::vector<uint8_t> from(size_t(kScreenWidth) * kScreenHeight, 7), to(from.size());
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    reportBudget(state, start);
}
BENCHMARK(BM_TitleFramePlainCopy)->Unit(benchmark::kMicrosecond);

}  // namespace
