// Which seat colours are drawn as they are.
#include "video/seat_colours.h"

#include <gtest/gtest.h>

namespace {

Palette greys(uint8_t background) {
    Palette palette{};
    for (int i = 0; i < 256; ++i) palette.entries[i] = {uint8_t(i), uint8_t(i), uint8_t(i), 0};
    palette.entries[0] = {background, background, background, 0};
    return palette;
}

TEST(SeatColours, ColoursTooDarkOnTheFieldAreDrawnAsTheWall) {
    struct Case {
        uint8_t background;
        uint8_t colour;
        bool seen;  // at least 3:1 against the background
    };
    const Case cases[] = {
        {0, 0, false},     // the field's own colour
        {0, 89, false},    // grey 89 on black: 2.998:1
        {0, 90, true},     // grey 90 on black: 3.04:1
        {0, 255, true},
        {255, 255, false}, // on a white field the light greys vanish instead
        {255, 150, false},
        {255, 100, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.colour) << " on " << int(c.background));
        const Palette palette = greys(c.background);
        EXPECT_EQ(visibleSeatColour(palette, c.colour), c.seen ? c.colour : kFallbackSeatColour);
    }
}

}  // namespace
