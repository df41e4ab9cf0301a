// The setup screens in a headless game: keys sent through real keyboard
// polls, and a check of what the last present showed against a line drawn by
// the display itself.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "game/play_control.h"
#include "game/player.h"
#include "game/roster.h"
#include "platform/platform.h"
#include "screens/player_setup.h"
#include "support/game_fixture.h"

// The setup screen's lines that stand where they always do, as they read
// at the start (speed 2, no wait states).
struct ScreenLine {
    int32_t x, y;
    const char* text;
    int32_t width;
};
inline constexpr ScreenLine kSetupFixedLines[] = {
    {260, 100, "            SETUP", 17},
    {260, 150, "ESC/RETURN    -    MAIN MENU", 30},
    {260, 170, "F1-F10        -    SETUP PLAYER 1-10", 40},
    {260, 190, "1-9           -    SPEED: 2", 50},
    {260, 210, "UP/DOWN       -    Wait States 0", 50},
    {260, 230, "LSHIFT F1-F9  -    LOAD SAVEGAME 1-9", 40},
    {260, 250, "LCTRL  F1-F9  -    SAVE GAME 1-9", 40},
    {260, 270, "LALT+RALT     -    RESET ALL SCORES", 40},
    {10, 340, "##  Player Name    Active?      Left Key     Right Key    Games   Points", 80},
};

class SetupFixture : public GameFixture {
protected:
    Player& seat(int index) { return *g_players[index]; }

    // One poll in which all these keys go down together, then one in which
    // they come up again, so the next press of any of them is new.
    void press(std::initializer_list<int32_t> codes) {
        for (int32_t code : codes) headless::keyDown(code);
        g_keyboard->poll();
        for (int32_t code : codes) headless::keyUp(code);
        g_keyboard->poll();
    }
    void pressEach(std::initializer_list<int32_t> codes) {
        for (int32_t code : codes) press({code});
    }
    void hold(int32_t code) {
        headless::keyDown(code);
        g_keyboard->poll();
    }

    // Cells of a line drawn in a colour of their own.
    struct ColouredCells {
        int32_t first;
        int32_t count;  // 0: none
        uint8_t colour;  // palette entry
    };

    // Whether the last present shows text in a field of width cells at
    // (x, y), cell for cell as the display draws it with an opaque background,
    // in the text colour but for the coloured cells.
    ::testing::AssertionResult shows(int32_t x, int32_t y, const std::string& text, int32_t width,
                                     ColouredCells coloured = {0, 0, 0}) {
        Display& display = *g_display;
        platform::Font* fallback = display.font == nullptr ? platform::fontFallback(18) : nullptr;
        const platform::Font* face = display.font != nullptr ? display.font : fallback;
        const int32_t cellWidth = platform::fontCellWidth(face);
        const int32_t cellHeight = platform::fontCellHeight(face);
        if (fallback != nullptr) platform::fontClose(fallback);

        const int32_t right = std::min(x + width * cellWidth, display.width);
        const int32_t bottom = std::min(y + cellHeight, display.height);
        std::vector<uint8_t> saved;
        for (int32_t row = y; row < bottom; ++row)
            for (int32_t column = x; column < right; ++column) saved.push_back(pixel(column, row));

        const int32_t savedX = display.textX;
        const int32_t savedY = display.textY;
        display.beginText(0, kTextColour);
        display.textX = x;
        display.textY = y;
        display.drawTextLeft(text.c_str(), width);
        display.endText();
        if (coloured.count > 0) {
            const std::string part = text.size() > size_t(coloured.first) ? text.substr(size_t(coloured.first)) : "";
            display.beginText(0, paletteEntryColour(coloured.colour));
            display.textX = x + coloured.first * cellWidth;
            display.drawTextLeft(part.c_str(), coloured.count);
            display.endText();
        }
        display.textX = savedX;
        display.textY = savedY;

        const std::vector<uint8_t>& frame = headless::lastFrame();
        size_t i = 0;
        int32_t mismatch = -1;
        bool inked = false;
        for (int32_t row = y; row < bottom; ++row) {
            for (int32_t column = x; column < right; ++column, ++i) {
                const uint8_t expected = pixel(column, row);
                inked = inked || expected != display.textBackground;
                // The dialog's colour frame is painted over any field it crosses.
                const bool onOutline = ((column == 30 || column == 770) && row >= 30 && row <= 570) ||
                                       ((row == 30 || row == 570) && column >= 30 && column <= 770);
                if (mismatch < 0 && !onOutline &&
                    frame[static_cast<size_t>(row) * headless::frameWidth() + column] != expected)
                    mismatch = column;
                pixel(column, row) = saved[i];
            }
        }
        if (!text.empty() && !inked) return ::testing::AssertionFailure() << "the reference line drew nothing";
        if (mismatch >= 0)
            return ::testing::AssertionFailure() << "\"" << text << "\" is not shown at (" << x << ", " << y
                                                 << "), first difference in column " << mismatch;
        return ::testing::AssertionSuccess();
    }

    // A seat row of the setup screen: an active seat's name (cells 4 to 14)
    // is in the seat's colour.
    ::testing::AssertionResult showsSeatRow(int seat, const std::string& row) {
        const Player& player = *g_players[seat];
        const ColouredCells name{4, 11, player.shownColor()};
        return shows(10, 380 + 20 * seat, row, 80, player.active != 0 ? name : ColouredCells{0, 0, 0});
    }

    // Whether the last present equals before everywhere but rows top to
    // bottom - 1.
    static bool sameOutsideRows(const std::vector<uint8_t>& before, int32_t top, int32_t bottom) {
        const std::vector<uint8_t>& after = headless::lastFrame();
        const size_t start = static_cast<size_t>(top) * headless::frameWidth();
        const size_t end = static_cast<size_t>(bottom) * headless::frameWidth();
        return before.size() == after.size() && std::equal(before.begin(), before.begin() + start, after.begin()) &&
               std::equal(before.begin() + end, before.end(), after.begin() + end);
    }

    uint8_t shownPixel(int32_t x, int32_t y) {
        return headless::lastFrame()[static_cast<size_t>(y) * headless::frameWidth() + x];
    }
};

// Scan codes the tests press that the game itself has no name for.
namespace testkey {
constexpr int32_t digit3 = 0x04;
constexpr int32_t digit4 = 0x05;
constexpr int32_t digit7 = 0x08;
constexpr int32_t a = 0x1E;
constexpr int32_t b = 0x30;
constexpr int32_t c = 0x2E;
constexpr int32_t d = 0x20;
constexpr int32_t x = 0x2D;
constexpr int32_t f8 = 0x42;
}  // namespace testkey
