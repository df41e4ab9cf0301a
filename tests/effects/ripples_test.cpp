/*
 * Checks the water effect on a 320 x 240 picture: drop() stamps a disc of height into the current
 * field, step() computes the next field from the last two and swaps them, and render() copies the
 * source to the target, displaced by the slopes of the current field. Most tests write heights
 * straight into the fields, make one call and compare single cells with values worked out by hand.
 * The outermost cells are never stamped by a drop, and render() leaves the outermost pixels of the
 * target alone. The last test builds the effect from Picture objects of other shapes and from
 * empty ones.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "effects/ripples.h"
#include "support/bmp_file.h"
#include "video/palette.h"
#include "video/picture.h"

namespace {

constexpr int32_t W = Ripples::kWidth, H = Ripples::kHeight, N = W * H;

// Two title-sized pictures: a source with a different value at every place
// of a row, and a target that starts as something else.
struct Pictures {
    // The effect keeps pointers into both vectors, so they must not be resized while it is in use.
    std::vector<uint8_t> source = std::vector<uint8_t>(N);
    std::vector<uint8_t> target = std::vector<uint8_t>(N, 0xEE);
    std::unique_ptr<Ripples> ripples;
    Pictures() {
        // Values run from 1 to 251, so a 0 in the target can't be a sampled pixel. One cell to the
        // right changes the value by 7 and one row down by 235 (320 * 7 + 3 modulo 251), so a
        // wrong displacement shows.
        for (int32_t k = 0; k < N; ++k) source[k] = uint8_t(1 + (k * 7 + k / W * 3) % 251);
        ripples = std::make_unique<Ripples>(target.data(), source.data());
    }
    // step() swaps the two fields, so a pointer taken before a step points to the older field
    // after it; call this again to get the new one.
    int32_t* field() { return ripples->heights[ripples->current]; }
    int32_t* other() { return ripples->heights[1 - ripples->current]; }
};

int32_t countHolding(const int32_t* field, int32_t value) {
    int32_t n = 0;
    for (int32_t k = 0; k < N; ++k) n += field[k] == value;
    return n;
}

// A height in the outermost cells would leak inwards, since a step sums all eight neighbours of an
// interior cell.
bool interiorOnly(const int32_t* field) {
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x)
            if ((x == 0 || y == 0 || x == W - 1 || y == H - 1) && field[y * W + x] != 0) return false;
    return true;
}

TEST(Ripples, FlatFieldRendersAnExactCopyAndStaysFlat) {
    Pictures p;
    // The expected heights further down count on this shift of 5.
    EXPECT_EQ(p.ripples->damping, 5);
    p.ripples->step();
    p.ripples->render();
    EXPECT_EQ(countHolding(p.ripples->heights[0], 0), N);
    EXPECT_EQ(countHolding(p.ripples->heights[1], 0), N);
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x) {
            const int32_t k = y * W + x;
            const bool edge = x == 0 || y == 0 || x == W - 1 || y == H - 1;
            ASSERT_EQ(p.target[k], edge ? 0xEE : p.source[k]) << x << "," << y;
        }
}

TEST(Ripples, CentredDropStampsTheDisc) {
    Pictures p;
    p.field()[160 * 1] = 5;  // a stray value elsewhere is replaced only inside the disc
    p.ripples->drop(160, 120, 12, 400);
    // A cell is covered when dx * dx + dy * dy is less than 12 * 12 = 144, so 11 cells out is
    // inside (121) and 12 is not. That makes 437 cells.
    EXPECT_EQ(countHolding(p.field(), 400), 437);
    EXPECT_EQ(p.field()[120 * W + 160 + 11], 400);
    EXPECT_EQ(p.field()[120 * W + 160 + 12], 0);
    EXPECT_EQ(p.field()[(120 - 11) * W + 160], 400);
    EXPECT_EQ(p.field()[(120 - 8) * W + 160 + 8], 400);   // 128 < 144
    EXPECT_EQ(p.field()[(120 - 9) * W + 160 + 8], 0);     // 145
    EXPECT_EQ(countHolding(p.other(), 0), N);
    p.ripples->drop(160, 120, 12, 100);  // replaces, does not add
    EXPECT_EQ(countHolding(p.field(), 100), 437);
}

TEST(Ripples, DropsAreClippedToTheInterior) {
    struct Corner {
        int32_t x, y, left, top, right, bottom;  // covered cells, inclusive
    };
    const Corner corners[] = {
        {0, 0, 1, 1, 11, 11},
        {319, 239, 308, 228, 318, 238},  // the clipped square starts at 307, the disc at 308
        {319, 0, 308, 1, 318, 11},
        {0, 239, 1, 228, 11, 238},
        {1, 1, 1, 1, 12, 12},
    };
    for (const Corner& c : corners) {
        Pictures p;
        p.ripples->drop(c.x, c.y, 12, 400);
        EXPECT_TRUE(interiorOnly(p.field()));
        // The bounds start reversed, so the first covered cell sets all four, and a drop that
        // stamps nothing fails the comparisons.
        int32_t left = W, top = H, right = -1, bottom = -1, n = 0;
        for (int32_t y = 0; y < H; ++y)
            for (int32_t x = 0; x < W; ++x)
                if (p.field()[y * W + x] == 400) {
                    ++n;
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        EXPECT_EQ(left, c.left) << c.x << "," << c.y;
        EXPECT_EQ(top, c.top);
        EXPECT_EQ(right, c.right);
        EXPECT_EQ(bottom, c.bottom);
        EXPECT_GT(n, 0);
    }
}

TEST(Ripples, DropsOutsideTheFieldChangeNothing) {
    // A centre outside the field is refused even where its disc would reach in, as from x = -1
    // with radius 12. The radius -12 needs its sign checked, as its square is 144 too, and
    // squaring INT32_MAX would overflow 32 bits.
    const int32_t drops[][3] = {{-1, 120, 12}, {160, -1, 12}, {-100, -100, 12}, {400, 120, 12},
                                {160, 300, 12}, {160, 120, 0}, {160, 120, -12}, {INT32_MAX, INT32_MAX, INT32_MAX}};
    for (const auto& d : drops) {
        Pictures p;
        p.ripples->drop(d[0], d[1], d[2], 400);
        EXPECT_EQ(countHolding(p.field(), 0), N) << d[0] << "," << d[1] << " r" << d[2];
    }
    // A huge radius fills exactly the interior, never the border.
    Pictures p;
    // 100000 squared is also too large for 32 bits. The interior is the field without its
    // outermost cells, 318 by 238.
    p.ripples->drop(160, 120, 100000, 7);
    EXPECT_EQ(countHolding(p.field(), 7), 318 * 238);
    EXPECT_TRUE(interiorOnly(p.field()));
}

TEST(Ripples, OneStepSpreadsASingleCell) {
    Pictures p;
    const int32_t k = 50 * W + 60;
    p.field()[k] = 400;
    const int32_t before = p.ripples->current;
    p.ripples->step();
    EXPECT_NE(p.ripples->current, before);
    const int32_t* next = p.field();
    // Each neighbour sees a sum of 400: 400 >> 2 = 100, less the damping 100 >> 5 = 3, gives 97.
    // The cell itself is not part of its own sum and so falls to 0.
    for (int32_t off : {-W - 1, -W, -W + 1, -1, 1, W - 1, W, W + 1}) EXPECT_EQ(next[k + off], 97) << off;
    EXPECT_EQ(next[k], 0);
    EXPECT_EQ(countHolding(next, 0), N - 8);
    EXPECT_EQ(p.other()[k], 400);  // the old field is read, not written
}

TEST(Ripples, StepSubtractsTheFieldBeforeLastAndDampsWithFloorShifts) {
    const int32_t k = 100 * W + 100;
    // The cell in the field about to be rewritten holds an older height;
    // the neighbours sum to s in the last field.
    struct Row {
        int32_t neighbour, older, expected;
    };
    // s = 8 * neighbour; v = (s >> 2) - older; v -= v >> 5
    const Row rows[] = {{50, 0, 100 - 3}, {4, 0, 8}, {0, 1, -1 + 1}, {0, 32, -32 + 1}, {-1, 0, -2 + 1}, {16, 0, 31}};
    for (const Row& r : rows) {
        Pictures q;
        for (int32_t off : {-W - 1, -W, -W + 1, -1, 1, W - 1, W, W + 1}) q.field()[k + off] = r.neighbour;
        // The step reads this older height and then overwrites it with the result, which is why
        // field() finds the answer in the same cell afterwards.
        q.other()[k] = r.older;
        q.ripples->step();
        EXPECT_EQ(q.field()[k], r.expected) << r.neighbour << " " << r.older;
    }
}

TEST(Ripples, TwoStepsRestoreCurrent) {
    Pictures p;
    const int32_t first = p.ripples->current;
    p.ripples->step();
    p.ripples->step();
    EXPECT_EQ(p.ripples->current, first);
}

TEST(Ripples, SlopesDisplaceDownAndRight) {
    const int32_t x = 100, y = 100, k = y * W + x;
    struct Row {
        int32_t here, below, right, dx, dy;
    };
    // dx is the size of the difference between here and right divided by 8, and dy the same for
    // here and below, both without the fraction: 7 gives 0, 16 gives 2. The sign is lost, so -8
    // shifts down just as 8 does.
    const Row rows[] = {
        {7, 0, 0, 0, 0}, {0, 7, 7, 0, 0}, {8, 0, 8, 0, 1}, {0, 8, 0, 0, 1}, {0, 0, 8, 1, 0},
        {16, 0, 0, 2, 2}, {-8, 0, -8, 0, 1}, {0, 0, 800, 100, 0},
    };
    for (const Row& r : rows) {
        Pictures p;
        p.field()[k] = r.here;
        p.field()[k + W] = r.below;
        p.field()[k + 1] = r.right;
        p.ripples->render();
        EXPECT_EQ(p.target[k], p.source[k + r.dy * W + r.dx]) << r.here << " " << r.below << " " << r.right;
    }
}

TEST(Ripples, SamplesFromIndex76799OnDrawZero) {
    // Bottom-right interior cell k = 238 * 320 + 318 = 76478.
    const int32_t k = 238 * W + 318;
    struct Row {
        int32_t here, below, right;
        uint8_t expected;
    };
    // The displaced index is k + dy * 320 + dx, for example 76478 + 320 = 76798. From 76799 on the
    // target gets 0 instead of a sample, although the source holds a nonzero value at 76799. The
    // height 800 gives 100 rows and 100 columns, index 108578.
    const Row rows[] = {
        {8, 0, 8, 0x55},  // dy 1, dx 0: index 76798, the last one sampled
        {8, 0, 0, 0},     // dy 1, dx 1: index 76799
        {0, 0, 8, 0x66},  // dx 1 only: index 76479
        {800, 0, 0, 0},   // far beyond the end
    };
    for (const Row& r : rows) {
        Pictures p;
        p.source[76798] = 0x55;
        p.source[76479] = 0x66;
        p.field()[k] = r.here;
        p.field()[k + W] = r.below;
        p.field()[k + 1] = r.right;
        p.ripples->render();
        EXPECT_EQ(p.target[k], r.expected) << r.here << " " << r.below << " " << r.right;
    }
}

// A user's own title picture of another shape is brought to 320 x 240, so
// the effect's fixed addressing stays inside it.
TEST(Ripples, PictureOfAnotherShapeIsBroughtToTitleSize) {
    Palette palette{};
    // The same grey ramp as in the file's colour table below, so colours can be matched exactly.
    for (int i = 0; i < 256; ++i) palette.entries[i] = {uint8_t(i), uint8_t(i), uint8_t(i), 0};
    const int32_t shapes[][2] = {{64, 48}, {641, 3}, {1, 1}};
    for (const auto& shape : shapes) {
        BmpLayout s;
        s.width = shape[0];
        s.height = shape[1];
        for (int i = 0; i < 256; ++i) s.colours.push_back({uint8_t(i), uint8_t(i), uint8_t(i)});
        // Bitmap rows are padded to a multiple of 4 bytes, 641 to 644 for example. The padding is
        // 0 and real pixels are 1 to 200, so padding taken for picture shows up in the range check
        // at the end.
        const int32_t stride = (shape[0] + 3) / 4 * 4;
        for (int32_t y = 0; y < shape[1]; ++y)
            for (int32_t x = 0; x < stride; ++x) s.pixelData.push_back(uint8_t(x < shape[0] ? 1 + (x + y) % 200 : 0));
        TempFile file("odd.bmp");
        file.write(buildBmp(s));
        Picture target(file.path.c_str(), palette), copy(file.path.c_str(), palette);
        ASSERT_NE(target.pixels, nullptr);
        // The constructor resizes both pictures in place, so their sizes and pixel pointers are
        // compared only after it.
        auto ripples = std::make_unique<Ripples>(target, copy);
        EXPECT_EQ(target.width, W);
        EXPECT_EQ(target.height, H);
        EXPECT_EQ(target.pitch, W);
        EXPECT_EQ(copy.width, W);
        EXPECT_EQ(ripples->target, target.pixels);
        EXPECT_EQ(ripples->source, copy.pixels);
        for (int i = 0; i < 30; ++i) {
            ripples->drop(i * 37 % 320, i * 53 % 240, 12, 400);
            ripples->step();
            ripples->render();
        }
        // Resampling keeps the picture's colours: every pixel is one of them.
        for (int32_t k = 0; k < N; ++k) ASSERT_TRUE(copy.pixels[k] >= 1 && copy.pixels[k] <= 200) << k;
    }

    // An empty picture leaves the effect undrawn.
    Picture missing("/nonexistent/quelm4ra.bmp", palette);
    Picture alsoMissing("/nonexistent/quelm4ra.bmp", palette);
    auto ripples = std::make_unique<Ripples>(missing, alsoMissing);
    EXPECT_EQ(ripples->target, nullptr);
    // The heights do not depend on the pictures, so drops and steps still work here; only render()
    // has nothing to write to.
    ripples->drop(160, 120, 12, 400);
    ripples->step();
    ripples->render();
    // The one-pass form still moves the water when there is nothing to draw.
    const int32_t before = ripples->current;
    ripples->stepAndRender();
    EXPECT_NE(ripples->current, before);
    // By the rule of step() the middle of the disc goes from 400 to 800 - 25 = 775, then to 1550 -
    // 400 = 1150 less 35, which is 1115.
    EXPECT_NE(ripples->heights[ripples->current][120 * W + 160], 0);
}

}  // namespace
