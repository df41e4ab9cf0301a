// The screen of the headless platform: set-up steps that can be made to
// fail, back buffer memory with a chosen pitch, and presents captured into a
// frame of the mode's size together with the palette they were shown with.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/headless/headless.h"
#include "platform/headless/module_reset.h"
#include "platform/overlay.h"
#include "platform/platform.h"

namespace {

constexpr size_t kStepCount = 6;
constexpr int32_t kDefaultPitch = 800;

struct DisplayState {
    std::array<int32_t, kStepCount> stepFailure{};
    std::vector<platform::DisplayStep> stepsRun;
    bool held = false;
    bool primary = false;
    int32_t width = 0;
    int32_t height = 0;
    int32_t requestedPitch = kDefaultPitch;
    int32_t bufferPitch = 0;
    std::vector<uint8_t> buffer;
    bool failBackBuffer = false;
    int32_t presentFailure = platform::kOk;
    int presentFailuresLeft = 0;
    uint64_t presents = 0;
    uint64_t failedPresents = 0;
    uint64_t restores = 0;
    uint64_t releases = 0;
    std::vector<uint8_t> frame;
    // What the last captured present was given, before the overlay: a row
    // the game did not mark as drawn must still hold it.
    std::vector<uint8_t> given;
    int32_t givenColumns = 0;
    int32_t givenRows = 0;
    std::vector<platform::Rgb> palette = std::vector<platform::Rgb>(256, platform::Rgb{0, 0, 0});
    bool lending = true;
    uint64_t framesLent = 0;
    std::vector<uint8_t> lent;  // width x height, rows width bytes apart
};

std::mutex g_mutex;
DisplayState g_state;

size_t indexOf(platform::DisplayStep step) { return static_cast<size_t>(step); }

// The real screen never looks at a row outside the drawn ones, so one
// written without being marked would go unseen there. Here it stops the
// program, which fails whatever test drew it.
void checkUndrawnRows(const DisplayState& s, const uint8_t* pixels, int32_t pitch, platform::DrawnRows drawn) {
    for (int32_t y = 0; y < s.givenRows; ++y) {
        if (y >= drawn.top && y < drawn.bottom) continue;
        const uint8_t* row = pixels + static_cast<ptrdiff_t>(y) * pitch;
        if (std::memcmp(row, s.given.data() + static_cast<size_t>(y) * static_cast<size_t>(s.width),
                        static_cast<size_t>(s.givenColumns)) == 0)
            continue;
        std::fprintf(stderr, "headless display: row %d changed but was not marked as drawn (drawn rows %d to %d)\n",
                     static_cast<int>(y), static_cast<int>(drawn.top), static_cast<int>(drawn.bottom));
        std::abort();
    }
}

}  // namespace

namespace platform {

int32_t displaySetUpStep(DisplayStep step, int32_t width, int32_t height, int32_t bitsPerPixel) {
    std::lock_guard<std::mutex> lock(g_mutex);
    DisplayState& s = g_state;
    s.stepsRun.push_back(step);
    const int32_t failure = s.stepFailure[indexOf(step)];
    if (failure != kOk) return failure;
    switch (step) {
    case DisplayStep::setDisplayMode:
        // Only 8-bit palettised modes exist on this screen.
        if (width <= 0 || height <= 0 || bitsPerPixel != 8) return kUnsupportedMode;
        s.width = width;
        s.height = height;
        s.frame.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
        s.givenColumns = s.givenRows = 0;
        break;
    case DisplayStep::createPrimary:
        if (s.width == 0) return kFailed;
        s.primary = true;
        break;
    case DisplayStep::createBuffer:
        if (s.width == 0) return kFailed;
        s.bufferPitch = std::max(s.requestedPitch, s.width);
        s.buffer.assign(static_cast<size_t>(s.bufferPitch) * static_cast<size_t>(s.height), 0);
        break;
    default:
        break;
    }
    s.held = true;
    return kOk;
}

uint8_t* displayBackBuffer(int32_t* pitch) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_state.failBackBuffer || g_state.buffer.empty()) return nullptr;
    *pitch = g_state.bufferPitch;
    return g_state.buffer.data();
}

uint8_t* displayLendFrame(PaintedRect painted, int32_t* pitch) {
    std::lock_guard<std::mutex> lock(g_mutex);
    DisplayState& s = g_state;
    if (!s.lending || !s.primary || s.givenRows == 0) return nullptr;
    // Outside painted, the last frame given; inside, and wherever the
    // screen is not shown, each pixel unlike it, so a pixel the game fails
    // to paint shows on the captured screen.
    s.lent.assign(s.frame.size(), 0xA5);
    const int32_t left = std::clamp(painted.left, 0, s.givenColumns);
    const int32_t right = std::clamp(painted.right, left, s.givenColumns);
    for (int32_t y = 0; y < s.givenRows; ++y) {
        const size_t at = static_cast<size_t>(y) * static_cast<size_t>(s.width);
        std::copy_n(s.given.begin() + ptrdiff_t(at), s.givenColumns, s.lent.begin() + ptrdiff_t(at));
        if (y < painted.top || y >= painted.bottom) continue;
        for (int32_t x = left; x < right; ++x) s.lent[at + size_t(x)] = uint8_t(~s.lent[at + size_t(x)]);
    }
    ++s.framesLent;
    *pitch = s.width;
    return s.lent.data();
}

int32_t displayPresent(const uint8_t* pixels, int32_t pitch, int32_t copyWidth, int32_t copyHeight,
                       const Rgb palette[256], DrawnRows drawn) {
    std::lock_guard<std::mutex> lock(g_mutex);
    DisplayState& s = g_state;
    if (s.presentFailuresLeft > 0) {
        --s.presentFailuresLeft;
        ++s.failedPresents;
        return s.presentFailure;
    }
    if (!s.primary || pixels == nullptr) {
        ++s.failedPresents;
        return kFailed;
    }
    const int32_t columns = std::clamp(copyWidth, 0, s.width);
    const int32_t rows = std::clamp(copyHeight, 0, s.height);
    if (columns == s.givenColumns && rows == s.givenRows) checkUndrawnRows(s, pixels, pitch, drawn);
    s.given.resize(s.frame.size());
    s.givenColumns = columns;
    s.givenRows = rows;
    for (int32_t y = 0; y < rows; ++y) {
        const size_t at = static_cast<size_t>(y) * static_cast<size_t>(s.width);
        std::memcpy(s.frame.data() + at, pixels + static_cast<ptrdiff_t>(y) * pitch, static_cast<size_t>(columns));
        std::memcpy(s.given.data() + at, s.frame.data() + at, static_cast<size_t>(columns));
    }
    // The overlay goes on the captured screen only, as it does on a real one.
    overlayStamp(s.frame.data(), s.width, s.width, s.height, columns, rows);
    std::copy(palette, palette + 256, s.palette.begin());
    ++s.presents;
    return kOk;
}

void displayRestore() {
    std::lock_guard<std::mutex> lock(g_mutex);
    ++g_state.restores;
}

void displayRelease() {
    std::lock_guard<std::mutex> lock(g_mutex);
    DisplayState& s = g_state;
    ++s.releases;
    s.held = false;
    s.primary = false;
    s.buffer.clear();
    s.buffer.shrink_to_fit();
    s.bufferPitch = 0;
    s.givenColumns = s.givenRows = 0;
}

}  // namespace platform

namespace headless {

void failDisplayStep(platform::DisplayStep step, int32_t code) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_state.stepFailure[indexOf(step)] = code;
}

const std::vector<platform::DisplayStep>& displayStepsRun() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_state.stepsRun;
}

bool displayHeld() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_state.held;
}

uint64_t displayReleases() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_state.releases;
}

void failBackBuffer(bool fail) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_state.failBackBuffer = fail;
}

void failPresents(int32_t code, int count) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_state.presentFailure = code;
    g_state.presentFailuresLeft = std::max(count, 0);
}

uint64_t displayRestores() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_state.restores;
}

void lendFrames(bool lend) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_state.lending = lend;
}

uint64_t framesLent() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_state.framesLent;
}

void setBackBufferPitch(int32_t pitch) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_state.requestedPitch = pitch;
}

uint64_t presents() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_state.presents;
}

uint64_t failedPresents() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_state.failedPresents;
}

const std::vector<uint8_t>& lastFrame() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_state.frame;
}

int32_t frameWidth() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_state.width;
}

int32_t frameHeight() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_state.height;
}

const std::vector<platform::Rgb>& lastPalette() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_state.palette;
}

namespace detail {

void resetDisplay() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_state = DisplayState{};
    platform::displaySetOverlay(nullptr);
    platform::displaySetOverlayStyle(nullptr, 255, 0);
}

}  // namespace detail
}  // namespace headless
