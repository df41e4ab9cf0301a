/*
 * Checks Display::drawTrail, which walks a cycle's head across the field, and isInField, which
 * decides where a head may stand. drawTrail takes the head by pointer, paints from the head's own
 * pixel onward and leaves the end point for the next move, so consecutive moves join without
 * hitting themselves. It returns 0 for a free walk, -1 for a start outside the field, and
 * otherwise the first painted pixel it met, read as a signed byte. Pixel value 0 means free, which
 * is why the trail colours here are not zero.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "support/buffer_display.h"

namespace {

struct Step {
    int32_t dx;
    int32_t dy;
};
// Indexed by direction: 0 is up, 1 right, 2 down and 3 left, with y growing downwards. The order
// has to match drawTrail's numbering.
constexpr Step kSteps[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};

// Every case runs with a pitch equal to the width and with a wider one whose
// unseen row ends are filled, so a move that steps by width or reads past it
// shows.
class TrailTest : public ::testing::TestWithParam<int32_t> {
protected:
    BufferDisplay b{GetParam()};

    void SetUp() override { fillUnseen(0xEE); }

    // Does nothing at a pitch of 800; at 1024 it fills columns 800 to 1023 of each row.
    void fillUnseen(uint8_t value) {
        for (int32_t y = 0; y < 600; ++y) {
            for (int32_t x = 800; x < GetParam(); ++x) b.at(x, y) = value;
        }
    }
    // Counts the non-zero pixels in the 800 visible columns. The remainder of the index by the
    // pitch is the column, which keeps the filled row ends out of the count.
    size_t painted() const {
        size_t n = 0;
        for (size_t i = 0; i < b.memory.size(); ++i) {
            if (static_cast<int32_t>(i % GetParam()) < 800) n += b.memory[i] != 0;
        }
        return n;
    }
    // The copy includes the unseen row ends, so comparing it with the memory later also catches
    // writes there.
    std::vector<uint8_t> snapshot() const { return b.memory; }
};

// Direction 1 with a count of 6 paints columns 400 to 405 and leaves the head at 406, still
// unpainted.
TEST_P(TrailTest, OpenMovePaintsStartPixelFirstAndMovesHead) {
    for (int32_t direction = 0; direction < 4; ++direction) {
        SCOPED_TRACE(direction);
        b.display.clear();
        int32_t p[2] = {400, 300};
        EXPECT_EQ(b.display.drawTrail(p, direction, 7, 6), 0);
        const Step s = kSteps[direction];
        EXPECT_EQ(p[0], 400 + 6 * s.dx);
        EXPECT_EQ(p[1], 300 + 6 * s.dy);
        for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(b.at(400 + i * s.dx, 300 + i * s.dy), 7) << i;
        EXPECT_EQ(b.at(p[0], p[1]), 0) << "the end point is painted by the next move";
        EXPECT_EQ(painted(), 6u);
    }
}

TEST_P(TrailTest, StartOutsideTheFieldChangesNothing) {
    const struct {
        int32_t x, y;
    } starts[] = {{1, 300}, {799, 300}, {400, 1}, {400, 599}, {0, 0},
                  {-5, 300}, {800, 300}, {400, 600}, {INT32_MIN, INT32_MAX}};
    const auto before = snapshot();
    for (const auto& s : starts) {
        // Direction 4 is no direction, yet the answer here is -1 as well: the start is judged
        // first. Inside the field the same direction gives 0.
        for (int32_t direction : {0, 1, 2, 3, 4}) {
            int32_t p[2] = {s.x, s.y};
            EXPECT_EQ(b.display.drawTrail(p, direction, 7, 5), -1) << s.x << "," << s.y;
            EXPECT_EQ(p[0], s.x);
            EXPECT_EQ(p[1], s.y);
        }
    }
    EXPECT_EQ(b.memory, before);
}

// The walk is cut short where it reaches column 1 or 799 or row 1 or 599. From 795 with a count of
// 9, it paints 795 to 798 and the head stops on 799. The INT32_MAX counts require that the end
// point is limited without overflowing; from column 2 to the right that leaves 797 pixels, 2 to
// 798.
TEST_P(TrailTest, MovesStopOnTheEdgeLines) {
    const struct {
        int32_t x, y, direction, count;
        int32_t endX, endY, paintedPixels;
    } cases[] = {
        {795, 300, 1, 9, 799, 300, 4},  // columns 795 to 798
        {3, 300, 3, 2, 1, 300, 2},      // columns 3 and 2
        {400, 3, 0, 9, 400, 1, 2},      // rows 3 and 2
        {400, 595, 2, 9, 400, 599, 4},  // rows 595 to 598
        {2, 300, 3, 1, 1, 300, 1},
        {400, 598, 2, INT32_MAX, 400, 599, 1},
        {2, 300, 1, INT32_MAX, 799, 300, 797},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " dir " << c.direction);
        b.display.clear();
        int32_t p[2] = {c.x, c.y};
        EXPECT_EQ(b.display.drawTrail(p, c.direction, 7, c.count), 0);
        EXPECT_EQ(p[0], c.endX);
        EXPECT_EQ(p[1], c.endY);
        EXPECT_EQ(painted(), static_cast<size_t>(c.paintedPixels));
        const Step s = kSteps[c.direction];
        for (int32_t i = 0; i < c.paintedPixels; ++i) EXPECT_EQ(b.at(c.x + i * s.dx, c.y + i * s.dy), 7);
        EXPECT_EQ(isInField(p[0], p[1]), 0);
        // From the edge line there is no next move.
        const auto before = snapshot();
        EXPECT_EQ(b.display.drawTrail(p, c.direction, 7, 1), -1);
        EXPECT_EQ(p[0], c.endX);
        EXPECT_EQ(p[1], c.endY);
        EXPECT_EQ(b.memory, before);
    }
}

// The head's pixel is painted, then the walk meets 250, which comes back as 250 - 256 = -6. The
// obstacle keeps its value and nothing behind it is painted, so two pixels are non-zero: the start
// and the obstacle.
TEST_P(TrailTest, ObstacleAtTheSecondPixelStopsTheWalk) {
    for (int32_t direction = 0; direction < 4; ++direction) {
        SCOPED_TRACE(direction);
        b.display.clear();
        const Step s = kSteps[direction];
        b.at(400 + s.dx, 300 + s.dy) = 250;
        int32_t p[2] = {400, 300};
        EXPECT_EQ(b.display.drawTrail(p, direction, 7, 5), -6);
        EXPECT_EQ(b.at(400, 300), 7);
        EXPECT_EQ(b.at(400 + s.dx, 300 + s.dy), 250);
        for (int32_t i = 2; i <= 5; ++i) EXPECT_EQ(b.at(400 + i * s.dx, 300 + i * s.dy), 0) << i;
        EXPECT_EQ(p[0], 400 + 5 * s.dx) << "the head moves the full count";
        EXPECT_EQ(p[1], 300 + 5 * s.dy);
        EXPECT_EQ(painted(), 2u);
    }
}

// The head's own pixel is tested like the others, so the walk ends before painting, while the head
// still advances by the full count.
TEST_P(TrailTest, PaintedHeadPixelPaintsNothing) {
    b.at(400, 300) = 3;
    int32_t p[2] = {400, 300};
    EXPECT_EQ(b.display.drawTrail(p, 1, 7, 4), 3);
    EXPECT_EQ(p[0], 404);
    EXPECT_EQ(p[1], 300);
    EXPECT_EQ(b.at(400, 300), 3);
    EXPECT_EQ(painted(), 1u);
}

// Values from 128 up come back as value - 256. An obstacle of 255 therefore gives -1, the same
// result as a start outside the field; the two differ in that the head moves here, from 400 to
// 409.
TEST_P(TrailTest, ObstacleValueIsASignedByte) {
    const struct {
        uint8_t pixel;
        int32_t result;
    } cases[] = {{1, 1}, {127, 127}, {128, -128}, {250, -6}, {255, -1}};
    for (const auto& c : cases) {
        b.display.clear();
        b.at(403, 300) = c.pixel;
        int32_t p[2] = {400, 300};
        EXPECT_EQ(b.display.drawTrail(p, 1, 7, 9), c.result) << int(c.pixel);
        EXPECT_EQ(p[0], 409);
    }
}

TEST_P(TrailTest, OwnTrailStopsTheCycle) {
    int32_t p[2] = {400, 300};
    ASSERT_EQ(b.display.drawTrail(p, 1, 7, 10), 0);  // columns 400 to 409
    ASSERT_EQ(b.display.drawTrail(p, 2, 7, 3), 0);   // turning never hits the corner
    ASSERT_EQ(b.display.drawTrail(p, 3, 7, 3), 0);
    ASSERT_EQ(p[0], 407);
    ASSERT_EQ(p[1], 303);
    // The moves so far ran right to (410, 300), down to (410, 303) and left to (407, 303). Going
    // up paints rows 303, 302 and 301 and meets the first trail in row 300, while the head goes on
    // to 298.
    EXPECT_EQ(b.display.drawTrail(p, 0, 7, 5), 7);  // (407, 300) is its own trail
    EXPECT_EQ(p[1], 298);
    EXPECT_EQ(b.at(407, 301), 7);
    EXPECT_EQ(b.at(407, 299), 0);
}

// An unknown direction or a count of 0 returns 0, just like a free move, so only the unchanged
// head shows that nothing happened.
TEST_P(TrailTest, NothingAskedChangesNothing) {
    const struct {
        int32_t direction, count;
    } cases[] = {{4, 5}, {-1, 5}, {INT32_MIN, 5}, {INT32_MAX, 5}, {0, 0}, {1, 0}, {2, 0}, {3, 0}};
    const auto before = snapshot();
    for (const auto& c : cases) {
        int32_t p[2] = {400, 300};
        EXPECT_EQ(b.display.drawTrail(p, c.direction, 7, c.count), 0) << c.direction << " " << c.count;
        EXPECT_EQ(p[0], 400);
        EXPECT_EQ(p[1], 300);
    }
    EXPECT_EQ(b.memory, before);
}

TEST_P(TrailTest, BorderPaintsEveryPixelOfTheRectangleOnce) {
    b.display.clear();
    // Filled again so that the row ends hold a known value whatever clear() wrote there.
    fillUnseen(0xEE);
    int32_t p[2] = {30, 30};
    EXPECT_EQ(b.display.drawTrail(p, 1, 250, 740), 0);
    EXPECT_EQ(b.display.drawTrail(p, 2, 250, 540), 0);
    EXPECT_EQ(b.display.drawTrail(p, 3, 250, 740), 0);
    // Each side leaves its end corner to the next one. This last side ends on (30, 30), which the
    // first side painted, and still returns 0 because the end point is not tested. The total is 2
    // * 740 + 2 * 540 = 2560 pixels.
    EXPECT_EQ(b.display.drawTrail(p, 0, 250, 540), 0);
    EXPECT_EQ(p[0], 30);
    EXPECT_EQ(p[1], 30);
    EXPECT_EQ(painted(), 2560u);
    for (int32_t y = 0; y < 600; ++y) {
        for (int32_t x = 0; x < 800; ++x) {
            const bool onBorder = ((y == 30 || y == 570) && x >= 30 && x <= 770) ||
                                  ((x == 30 || x == 770) && y >= 30 && y <= 570);
            ASSERT_EQ(b.at(x, y), onBorder ? 250 : 0) << x << "," << y;
        }
    }
}

// The top side stops painting at column 400, but its head still reaches the corner at 770. The
// other three sides therefore start in the right places and need no correction by the caller.
TEST_P(TrailTest, BorderSidesStartAtTheirCornersAfterAHit) {
    b.at(400, 30) = 9;  // something already on the top side
    int32_t p[2] = {30, 30};
    EXPECT_EQ(b.display.drawTrail(p, 1, 250, 740), 9);
    EXPECT_EQ(p[0], 770);
    EXPECT_EQ(b.display.drawTrail(p, 2, 250, 540), 0);
    EXPECT_EQ(b.display.drawTrail(p, 3, 250, 740), 0);
    EXPECT_EQ(b.display.drawTrail(p, 0, 250, 540), 0);
    EXPECT_EQ(p[0], 30);
    EXPECT_EQ(p[1], 30);
    EXPECT_EQ(painted(), 2560u - 369u);  // columns 401 to 769 of row 30 stay open
    EXPECT_EQ(b.at(770, 30), 250);
    EXPECT_EQ(b.at(401, 30), 0);
}

INSTANTIATE_TEST_SUITE_P(Pitches, TrailTest, ::testing::Values(800, 1024));

// The field runs from 2 to 798 across and from 2 to 598 down, both ends included.
TEST(IsInField, EdgeLinesAreOutside) {
    const struct {
        int32_t x, y, inside;
    } cases[] = {
        {1, 300, 0},   {799, 300, 0}, {400, 1, 0},   {400, 599, 0}, {0, 0, 0},       {800, 300, 0},
        {2, 2, 1},     {798, 598, 1}, {400, 300, 1}, {2, 598, 1},   {-1, 300, 0},    {400, 600, 0},
        {INT32_MIN, 300, 0}, {INT32_MAX, 300, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(isInField(c.x, c.y), c.inside) << c.x << "," << c.y;
}

}  // namespace
