// The generated palette as people see it: the seat colours stay apart for
// normal sight and for the three dichromacies, and text and names can be
// read on black.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "support/colour_vision.h"
#include "video/display.h"
#include "video/palette.h"
#include "video/seat_colours.h"

namespace {

using vision::Rgb;
using vision::Sight;

// The least CIEDE2000 difference we allow between two seat colours with any
// sight; about 1 is the smallest step anyone notices, and at 18 two trails
// read as two colours at a glance. The first five keep that (their closest
// pair is 19.99 apart, cyan and apricot with deuteranopia). Ten bright
// colours cannot all be that far apart: the closest pair of the ten is 13.75
// apart (cyan and lavender grey, deuteranopia; 13.98 with normal sight,
// 13.81 with protanopia, 13.97 with tritanopia), still plainly two colours.
constexpr double kSeatApart = 18.0;
constexpr double kTenSeatsApart = 13.5;
constexpr int kFirstFive = 5;
// The names are drawn in their seat's colour next to lines of text red.
constexpr double kSeatFromText = 15.0;
// The usual least contrast for text (WCAG 2, normal-size text).
constexpr double kReadable = 4.5;

constexpr int kText = 249;

Rgb entry(const Palette& palette, int index) {
    const PaletteEntry& e = palette.entries[index];
    return {e.red, e.green, e.blue};
}

std::unique_ptr<Palette> generatedPalette() {
    return std::unique_ptr<Palette>(loadPalette((std::string(BRASK_DATA_DIR) + "/quelm4ra.bmp").c_str()));
}

TEST(PaletteVision, SeatColoursStayApartForEverySight) {
    const std::unique_ptr<Palette> palette = generatedPalette();
    ASSERT_NE(palette, nullptr);
    for (Sight sight : vision::kSights) {
        for (int i = 0; i < kSeatColourCount; ++i) {
            const int seat = kSeatColours[i];
            for (int j = 0; j < i; ++j) {
                const int other = kSeatColours[j];
                EXPECT_GE(vision::deltaE2000(sight, entry(*palette, seat), entry(*palette, other)),
                          i < kFirstFive ? kSeatApart : kTenSeatsApart)
                    << other << " and " << seat << " with " << vision::sightName(sight);
            }
            EXPECT_GE(vision::deltaE2000(sight, entry(*palette, seat), entry(*palette, kText)), kSeatFromText)
                << seat << " and the text with " << vision::sightName(sight);
        }
    }
}

TEST(PaletteVision, TextAndNamesReadOnBlack) {
    const std::unique_ptr<Palette> palette = generatedPalette();
    ASSERT_NE(palette, nullptr);
    const Rgb black = entry(*palette, 0);
    EXPECT_GE(vision::contrastRatio(entry(*palette, kText), black), kReadable);
    for (uint8_t seat : kSeatColours) {
        EXPECT_GE(vision::contrastRatio(entry(*palette, seat), black), kReadable) << int(seat);
        EXPECT_NE(seat, kText);
    }
    // What is not lit is drawn dim: plainly darker than the text, still read.
    const uint8_t dim = nearestPaletteIndex(*palette, kDimTextColour & 0xFF, (kDimTextColour >> 8) & 0xFF,
                                            (kDimTextColour >> 16) & 0xFF);
    const double dimContrast = vision::contrastRatio(entry(*palette, dim), black);
    EXPECT_GE(dimContrast, 2.0);
    EXPECT_LT(dimContrast, 0.75 * vision::contrastRatio(entry(*palette, kText), black));
}

// The measures themselves, against values that follow from their definitions.
TEST(ColourVision, DifferenceMatchesPublishedPairs) {
    struct Pair {
        vision::Lab first, second;
        double difference;
    };
    // The first pairs of the CIEDE2000 test data of Sharma, Wu and Dalal.
    const Pair pairs[] = {
        {{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},
        {{50, 3.1571, -77.2803}, {50, 0, -82.7485}, 2.8615},
        {{50, 2.8361, -74.0200}, {50, 0, -82.7485}, 3.4412},
        {{50, -1.3802, -84.2814}, {50, 0, -82.7485}, 1.0000},
    };
    for (const Pair& p : pairs) {
        EXPECT_NEAR(vision::deltaE2000(p.first, p.second), p.difference, 1e-4);
        EXPECT_NEAR(vision::deltaE2000(p.second, p.first), p.difference, 1e-4);
    }
    const vision::Lab white = vision::toLab({255, 255, 255});
    EXPECT_NEAR(white.lightness, 100, 0.01);
    EXPECT_NEAR(white.a, 0, 0.01);
    EXPECT_NEAR(white.b, 0, 0.01);
}

TEST(ColourVision, EachDichromacyLosesItsOwnDifference) {
    // A colour and what a dichromat sees of it are far apart for normal
    // sight and nearly alike for that dichromat; greys stay grey.
    struct Case {
        Sight sight;
        Rgb colour;
    };
    const Case cases[] = {
        {Sight::protanopia, {220, 30, 30}},
        {Sight::deuteranopia, {30, 200, 60}},
        {Sight::tritanopia, {240, 200, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vision::sightName(c.sight));
        const Rgb seen = vision::seenWith(c.sight, c.colour);
        const double forNormalSight = vision::deltaE2000(Sight::normal, c.colour, seen);
        EXPECT_GT(forNormalSight, 20);
        EXPECT_LT(vision::deltaE2000(c.sight, c.colour, seen), forNormalSight / 4);
        for (uint8_t v : {0, 128, 255}) {
            const Rgb grey = vision::seenWith(c.sight, {v, v, v});
            EXPECT_LE(std::abs(int(grey.red) - v) + std::abs(int(grey.green) - v) + std::abs(int(grey.blue) - v), 3);
        }
    }
    EXPECT_NEAR(vision::contrastRatio({255, 255, 255}, {0, 0, 0}), 21.0, 1e-9);
    EXPECT_NEAR(vision::contrastRatio({204, 0, 0}, {0, 0, 0}), 3.56, 0.01);
}

}  // namespace
