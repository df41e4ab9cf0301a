// The title frame's fast loops against the plain rules they implement: the
// ripple step and render and the stretched copy, frame by frame, over a few
// hundred frames of the menu's own drop schedule, and with rough water.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "effects/random.h"
#include "effects/ripples.h"
#include "effects/ripples_wide.h"
#include "video/palette.h"
#include "video/picture.h"

namespace {

constexpr int32_t W = Ripples::kWidth, H = Ripples::kHeight, N = W * H;
constexpr int32_t kScreenWidth = 800, kScreenHeight = 600;

// The rules written out one cell at a time, in 64-bit arithmetic.
struct ReferenceRipples {
    std::vector<int32_t> fields[2] = {std::vector<int32_t>(N, 0), std::vector<int32_t>(N, 0)};
    int current = 0;

    void drop(int32_t x, int32_t y, int32_t r, int32_t height) {
        if (x < 0 || y < 0) return;
        for (int32_t dy = -r; dy < r; ++dy)
            for (int32_t dx = -r; dx < r; ++dx) {
                const int32_t cx = x + dx, cy = y + dy;
                if (cx < 1 || cx > W - 2 || cy < 1 || cy > H - 2) continue;
                if (dx * dx + dy * dy < r * r) fields[current][size_t(cy * W + cx)] = height;
            }
    }
    void step() {
        current = 1 - current;
        std::vector<int32_t>& next = fields[current];
        const std::vector<int32_t>& old = fields[1 - current];
        for (int32_t y = 1; y < H - 1; ++y)
            for (int32_t x = 1; x < W - 1; ++x) {
                int64_t s = 0;
                for (int32_t dy = -1; dy <= 1; ++dy)
                    for (int32_t dx = -1; dx <= 1; ++dx)
                        if (dx != 0 || dy != 0) s += old[size_t((y + dy) * W + x + dx)];
                int64_t v = (s >> 2) - next[size_t(y * W + x)];
                v -= v >> 5;
                next[size_t(y * W + x)] = int32_t(v);
            }
    }
    void render(const std::vector<uint8_t>& source, std::vector<uint8_t>& target) const {
        const std::vector<int32_t>& h = fields[current];
        for (int32_t y = 1; y < H - 1; ++y)
            for (int32_t x = 1; x < W - 1; ++x) {
                const int64_t k = y * W + x;
                const int64_t dy = std::llabs(int64_t(h[size_t(k)]) - h[size_t(k + W)]) >> 3;
                const int64_t dx = std::llabs(int64_t(h[size_t(k)]) - h[size_t(k + 1)]) >> 3;
                const int64_t i = k + dy * W + dx;
                target[size_t(k)] = i < 76799 ? source[size_t(i)] : 0;
            }
    }
};

// Each screen pixel shows the picture pixel under its centre.
void referenceStretch(const std::vector<uint8_t>& picture, std::vector<uint8_t>& screen) {
    for (int32_t y = 1; y < kScreenHeight - 1; ++y)
        for (int32_t x = 1; x < kScreenWidth - 1; ++x) {
            const int32_t sx = 1 + (2 * (x - 1) + 1) * 318 / (2 * 798);
            const int32_t sy = 1 + (2 * (y - 1) + 1) * 238 / (2 * 598);
            screen[size_t(y * kScreenWidth + x)] = picture[size_t(sy * W + sx)];
        }
}

// A Picture over pixels the test owns.
struct BorrowedPicture {
    Picture picture{"", Palette{}};
    explicit BorrowedPicture(std::vector<uint8_t>& pixels) {
        picture.width = W;
        picture.height = H;
        picture.pitch = W;
        picture.pixels = pixels.data();
    }
    ~BorrowedPicture() { picture.pixels = nullptr; }
};

struct TitleFrames {
    std::vector<uint8_t> source = std::vector<uint8_t>(N);
    std::vector<uint8_t> target = std::vector<uint8_t>(N, 0x33);
    std::vector<uint8_t> expectedTarget = target;
    std::vector<uint8_t> screen = std::vector<uint8_t>(size_t(kScreenWidth) * kScreenHeight, 0x44);
    std::vector<uint8_t> expectedScreen = screen;
    Ripples ripples{target.data(), source.data()};
    ReferenceRipples reference;

    TitleFrames() {
        for (int32_t k = 0; k < N; ++k) source[size_t(k)] = uint8_t(1 + (k * 7 + k / W * 13) % 251);
    }
    void drop(int32_t x, int32_t y, int32_t height) {
        ripples.drop(x, y, 12, height);
        reference.drop(x, y, 12, height);
    }
    // Both current fields set cell by cell to height(), then rendered both
    // ways into target and expectedTarget.
    template <typename Height>
    void renderHeights(Height height) {
        int32_t* field = ripples.heights[ripples.current];
        std::vector<int32_t>& mirror = reference.fields[size_t(reference.current)];
        for (int32_t k = 0; k < N; ++k) field[k] = mirror[size_t(k)] = height();
        ripples.render();
        reference.render(source, expectedTarget);
    }
    // Steps, renders and stretches both ways; false at the first difference.
    // Together: the frame thread's one-pass form instead of the two calls.
    ::testing::AssertionResult frame(int n, bool together) {
        if (together) {
            ripples.stepAndRender();
        } else {
            ripples.step();
            ripples.render();
        }
        reference.step();
        reference.render(source, expectedTarget);
        BorrowedPicture shown(target);
        stretchPicture(shown.picture, {1, 1, 319, 239}, screen.data(), kScreenWidth, kScreenWidth, kScreenHeight,
                       {1, 1, 799, 599});
        referenceStretch(expectedTarget, expectedScreen);
        for (int f = 0; f < 2; ++f)
            for (int32_t k = 0; k < N; ++k)
                if (ripples.heights[f][k] != reference.fields[f][size_t(k)])
                    return ::testing::AssertionFailure() << "frame " << n << ": height " << k << " of field " << f;
        if (ripples.current != reference.current) return ::testing::AssertionFailure() << "frame " << n << ": field";
        for (int32_t k = 0; k < N; ++k)
            if (target[size_t(k)] != expectedTarget[size_t(k)])
                return ::testing::AssertionFailure() << "frame " << n << ": picture pixel " << k;
        for (size_t k = 0; k < screen.size(); ++k)
            if (screen[k] != expectedScreen[k]) return ::testing::AssertionFailure() << "frame " << n << ": screen " << k;
        return ::testing::AssertionSuccess();
    }
};

// Every test runs with the render's and the stretched copy's wide vector
// forms (where the CPU has them) and with the narrower or plain loops.
class TitleFrameReference : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        allowWideRipples(GetParam());
        allowWidePictureRows(GetParam());
    }
    void TearDown() override {
        allowWideRipples(true);
        allowWidePictureRows(true);
    }
};
INSTANTIATE_TEST_SUITE_P(RenderForms, TitleFrameReference, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& form) { return form.param ? "Wide" : "Plain"; });

TEST_P(TitleFrameReference, MenuScheduleMatchesThePlainRulesFrameByFrame) {
    TitleFrames frames;
    Random random;
    random.seed(20261221);
    int32_t countdown = 8;
    for (int n = 0; n < 300; ++n) {
        if (countdown-- == 0) {
            const int32_t y = random.draw() % H;
            const int32_t x = random.draw() % W;
            frames.drop(x, y, 400);
            countdown = random.draw() % 15;
        }
        ASSERT_TRUE(frames.frame(n, true));
    }
}

// Tall drops of both signs every frame, at the edges too: slopes that reach
// past the picture's end and the clamps behind them.
TEST_P(TitleFrameReference, RoughWaterMatchesThePlainRules) {
    for (const bool together : {false, true}) {
        SCOPED_TRACE(together ? "one pass" : "two calls");
        TitleFrames frames;
        Random random;
        random.seed(7);
        for (int n = 0; n < 100; ++n) {
            const int32_t height = (n % 2 == 0 ? 1 : -1) * (400 + random.draw() % 20000);
            frames.drop(random.draw() % W, random.draw() % H, height);
            if (n % 10 == 0) frames.drop(n % 3 == 0 ? 318 : 1, random.draw() % H, 30000);
            ASSERT_TRUE(frames.frame(n, together));
        }
    }
}

// Heights far beyond anything the waves make, set directly: the render
// still samples exactly where the 64-bit rule says, or draws 0.
TEST_P(TitleFrameReference, ExtremeHeightsRenderAsThePlainRuleSays) {
    TitleFrames frames;
    Random random;
    random.seed(99);
    const int32_t extremes[] = {INT32_MAX, INT32_MIN, INT32_MAX / 2, -1, 8, 7, 2559, 2560, 1 << 20, -(1 << 28)};
    frames.renderHeights([&random, &extremes] {
        return random.draw() % 3 == 0 ? extremes[random.draw() % 10] : int32_t(random.draw() % 64);
    });
    EXPECT_EQ(frames.target, frames.expectedTarget);
}

// Calm water with single bumps whose slopes lie around the wide form's
// limits (20 to 26 rows, 60 to 70 columns), anywhere in a row and down to
// the last rows, whose samples lie near the picture's end.
TEST_P(TitleFrameReference, SlopesAroundTheWideFormsLimitsRenderAsThePlainRuleSays) {
    TitleFrames frames;
    Random random;
    random.seed(2027);
    frames.renderHeights([&random] {
        int32_t v = random.draw() % 40;
        if (random.draw() % 40 == 0) {
            const int32_t slope = random.draw() % 2 == 0 ? 20 + random.draw() % 7 : 60 + random.draw() % 11;
            v += (random.draw() % 2 == 0 ? 8 : -8) * slope;
        }
        return v;
    });
    EXPECT_EQ(frames.target, frames.expectedTarget);
}

}  // namespace
