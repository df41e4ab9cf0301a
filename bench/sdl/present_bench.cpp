// The present on the main thread: a whole 800 x 600 frame converted and
// scaled into screen pixels, against the floor of copying the same number of
// output bytes. It should stay within twice the copy. Also what an
// unchanged frame costs: the frame thread's compare, nothing more.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/sdl/frame_convert.h"
#include "platform/sdl/frame_mailbox.h"
#include "platform/sdl/shown_frame.h"

namespace {

constexpr int32_t kWidth = 800, kHeight = 600;

sdl::Frame busyFrame() {
    sdl::Frame frame;
    frame.width = kWidth;
    frame.height = kHeight;
    frame.copyWidth = kWidth - 1;
    frame.copyHeight = kHeight - 1;
    frame.pixels.resize(size_t(kWidth) * kHeight);
    for (size_t k = 0; k < frame.pixels.size(); ++k) frame.pixels[k] = uint8_t((k * 7 + k / kWidth * 13) % 251);
    for (int i = 0; i < 256; ++i) frame.palette[i] = platform::Rgb{uint8_t(i), uint8_t(255 - i), uint8_t(i / 2)};
    return frame;
}

// Screen sizes: whole scale 1 (1024 x 768) and 2 (1600 x 1200), fractional
// (1920 x 1080) and below 1x (640 x 480).
void screenSizes(benchmark::internal::Benchmark* b) {
    b->Args({1024, 768})->Args({1600, 1200})->Args({1920, 1080})->Args({640, 480});
}

// The same with the wide vector loops (1, where the CPU has them) and the
// plain ones (0).
void screenSizesAndForms(benchmark::internal::Benchmark* b) {
    for (int64_t wide : {1, 0})
        b->Args({1024, 768, wide})->Args({1600, 1200, wide})->Args({1920, 1080, wide})->Args({640, 480, wide});
}

void BM_PresentConvertAndScale(benchmark::State& state) {
    const int32_t outW = int32_t(state.range(0)), outH = int32_t(state.range(1));
    const sdl::Frame frame = busyFrame();
    const sdl::FrameFit fit = sdl::fitFrame(outW, outH, kWidth, kHeight);
    std::vector<uint32_t> output(size_t(outW) * outH);
    const sdl::PixelFormat32 format;
    sdl::allowWideRows(state.range(2) != 0);
    for (auto _ : state) {
        sdl::ScreenColours colours;
        sdl::makeColours(frame.palette, format, colours);
        sdl::drawFrameRows(frame, colours, format, fit, {0, kHeight}, output.data(), outW * 4);
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }
    sdl::allowWideRows(true);
    state.SetBytesProcessed(int64_t(state.iterations()) * fit.width * fit.height * 4);
}
BENCHMARK(BM_PresentConvertAndScale)->Apply(screenSizesAndForms)->Unit(benchmark::kMicrosecond);

// The floor: the same output bytes copied, nothing computed.
void BM_PresentPlainCopy(benchmark::State& state) {
    const int32_t outW = int32_t(state.range(0)), outH = int32_t(state.range(1));
    const sdl::FrameFit fit = sdl::fitFrame(outW, outH, kWidth, kHeight);
    const size_t bytes = size_t(fit.width) * fit.height * 4;
    std::vector<uint8_t> from(bytes, 7), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_PresentPlainCopy)->Apply(screenSizes)->Unit(benchmark::kMicrosecond);

// A frame like the last one, dropped: /1 with every row marked as drawn
// (compared), /0 with none (a still screen: not looked at).
void BM_PresentUnchangedFrame(benchmark::State& state) {
    const sdl::Frame frame = busyFrame();
    sdl::FrameMailbox mailbox(kWidth, kHeight);
    mailbox.publish(frame.pixels.data(), kWidth, kWidth - 1, kHeight - 1, frame.palette);
    const platform::DrawnRows drawn = state.range(0) != 0 ? platform::kAllRows : platform::DrawnRows{};
    for (auto _ : state) {
        const bool shown =
            mailbox.publish(frame.pixels.data(), kWidth, kWidth - 1, kHeight - 1, frame.palette, drawn);
        benchmark::DoNotOptimize(shown);
    }
}
BENCHMARK(BM_PresentUnchangedFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// A round's frame: two rows changed, 300 rows apart; the rows from one to
// the other marked as drawn and compared, the two handed over, found by
// their versions, and only they converted.
void BM_PresentTwoChangedRows(benchmark::State& state) {
    sdl::Frame frame = busyFrame();
    sdl::FrameMailbox mailbox(kWidth, kHeight);
    sdl::ShownFrame shown;
    mailbox.publish(frame.pixels.data(), kWidth, kWidth - 1, kHeight - 1, frame.palette);
    shown.take(*mailbox.takeNewest());
    const sdl::FrameFit fit = sdl::fitFrame(1024, 768, kWidth, kHeight);
    std::vector<uint32_t> output(size_t(1024) * 768);
    const sdl::PixelFormat32 format;
    sdl::ScreenColours colours;
    sdl::makeColours(frame.palette, format, colours);
    int32_t n = 0;
    for (auto _ : state) {
        frame.pixels[size_t((n % 300) * kWidth + 5)] ^= 1;
        frame.pixels[size_t((300 + n % 300) * kWidth + 9)] ^= 1;
        const platform::DrawnRows drawn = {n % 300, 300 + n % 300 + 1};
        ++n;
        mailbox.publish(frame.pixels.data(), kWidth, kWidth - 1, kHeight - 1, frame.palette, drawn);
        const sdl::Frame* taken = mailbox.takeNewest();
        for (const sdl::RowSpan& rows : shown.take(*taken))
            sdl::drawFrameRows(*taken, colours, format, fit, rows, output.data(), 1024 * 4);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PresentTwoChangedRows)->Unit(benchmark::kMicrosecond);

}  // namespace
