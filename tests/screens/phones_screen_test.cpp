// The phones screen at its fullest, as a room sees it: ten phones listed,
// the machine on four networks, the first with the longest address there is. The code and the
// large address stand clear of every line, the other networks' addresses
// all fit on the screen, and nothing is drawn outside what is listed here.
#include "screens/phones_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/phone_switch.h"
#include "platform/headless/headless.h"
#include "platform/phones.h"
#include "screens/setup_screen.h"
#include "support/setup_fixture.h"
#include "support/own_settings.h"
#include "video/large_text.h"

namespace {

// A rectangle on the screen that must hold all the ink of one item; what holds the item's text, so
// a failed overlap check can name both sides.
struct Box {
    int32_t left, top, right, bottom;  // right and bottom one past
    std::string what;
};

// Because right and bottom are one past the end, boxes that merely touch count as apart: one
// ending at bottom 230 and another starting at top 230 share no pixel.
bool apart(const Box& a, const Box& b) {
    return a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
}

class PhonesScreenTest : public SetupFixture {
protected:
    OwnSettingsFolder dir;

    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        SetupFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // looked for here before going on.
        if (HasFatalFailure()) return;
        // The highest port there is, five digits long, so the addresses come out at their widest.
        g_phonesPort = 65535;
        headless::setPhoneAddresses({"255.255.255.255", "172.16.200.201", "10.200.200.202", "10.100.100.103"});
    }
    void TearDown() override {
        // The port is a global that outlives the test, so it is put back for the tests that
        // follow.
        phonesOff();
        g_phonesPort = kDefaultPhonesPort;
        SetupFixture::TearDown();
    }

    // The asserts leave only this helper, not the test calling it; a phone that failed to join
    // then shows up as a missing row in the list.
    void joinPhone() {
        const int32_t connection = headless::phoneConnect();
        ASSERT_NE(connection, 0);
        ASSERT_TRUE(headless::phoneSay(connection, "j" + headless::phoneJoinCode()));
        frame();
    }

    // Whether the last present shows text scale times its size with the top
    // left at (x, y), as drawLargeText draws it in the text colour.
    ::testing::AssertionResult showsLarge(int32_t x, int32_t y, const std::string& text, int32_t scale,
                                          Box* drawn) {
        // The expected text is drawn into the back buffer, compared with what was last presented,
        // and the buffer is then put back pixel by pixel.
        Display& display = *g_display;
        const int32_t width = static_cast<int32_t>(text.size()) * display.textCellWidth() * scale;
        const int32_t height = display.textCellHeight() * scale;
        *drawn = {x, y, std::min(x + width, display.width), std::min(y + height, display.height), text};
        std::vector<uint8_t> saved;
        for (int32_t row = drawn->top; row < drawn->bottom; ++row)
            for (int32_t column = drawn->left; column < drawn->right; ++column) {
                saved.push_back(pixel(column, row));
                // Blanked first, so the pixels between the letters are compared as well and must
                // be 0 on the screen.
                pixel(column, row) = 0;
            }
        // Called only to learn which colour value text gets; nothing is drawn between begin and
        // end.
        display.beginText(0, kTextColour);
        const uint8_t colour = display.textColor;
        display.endText();
        display.textX = x;
        display.textY = y;
        drawLargeText(display, text.c_str(), static_cast<int32_t>(text.size()), colour, scale);
        size_t i = 0;
        int32_t mismatch = -1;
        for (int32_t row = drawn->top; row < drawn->bottom; ++row)
            for (int32_t column = drawn->left; column < drawn->right; ++column, ++i) {
                // Only the first differing row is kept, and the loop runs on regardless, since
                // stopping early would leave the rest of the buffer unrestored.
                if (mismatch < 0 && shownPixel(column, row) != pixel(column, row)) mismatch = row;
                pixel(column, row) = saved[i];
            }
        if (mismatch >= 0) return ::testing::AssertionFailure() << text << " differs in row " << mismatch;
        return ::testing::AssertionSuccess();
    }
};

TEST_F(PhonesScreenTest, TheFullestScreenKeepsCodeAddressesAndListApart) {
    showSetup();
    press({key::p});
    ASSERT_EQ(handler(), &phonesKeys);
    for (int i = 0; i < kPhoneCount; ++i) joinPhone();
    frame();
    const std::string code = headless::phoneJoinCode();
    // Taken from the running server, as the code is, so the expected addresses are built from what
    // is really in use.
    const std::string port = std::to_string(platform::phoneServerPort());

    std::vector<Box> boxes;
    const int32_t cellWidth = g_display->textCellWidth();
    const int32_t cellHeight = g_display->textCellHeight();
    auto line = [&](int32_t x, int32_t y, const std::string& text, int32_t width) {
        EXPECT_TRUE(shows(x, y, text, width));
        // The box spans the whole field of width cells, cut at the screen's edge; the check below
        // measures the text uncut.
        boxes.push_back({x, y, std::min(x + width * cellWidth, g_display->width), y + cellHeight, text});
        EXPECT_LE(x + static_cast<int32_t>(text.size()) * cellWidth, g_display->width) << text;
        EXPECT_LE(y + cellHeight, g_display->height) << text;
    };
    line(260, 30, "            PHONES", 18);
    line(260, 70, "ESC           -    SETUP", 40);
    line(260, 90, "P             -    PHONE SERVER OFF", 40);
    line(260, 110, "X             -    LET EVERY PHONE GO", 40);
    line(20, 146, "SCAN WITH YOUR PHONE (SAME WI-FI):", 36);
    line(400, 170, "##  SEAT  NAME", 40);
    for (int phone = 1; phone <= kPhoneCount; ++phone) {
        // Seat indexes count from 0 and the row prints one more: phone 1 gives index 2, shown as
        // 3; phone 8 gives 9, shown as 10; phone 9 gives 0, shown as 1.
        const int seat = phone <= 8 ? phone + 1 : phone - 9;  // the free seats 3 to 10 first, then 1 and 2
        char row[64];
        std::snprintf(row, sizeof row, "%2d  %4d  %-11.11s %s", phone, seat + 1, g_players[seat]->name, "HERE");
        // Phone 1 lands at y 210 and phone 10 at 390, above the next heading at 430.
        line(400, 190 + 20 * phone, row, 40);
    }
    line(400, 430, "OR ON ANOTHER NETWORK:", 40);
    line(400, 450, "http://172.16.200.201:" + port + "/#k=" + code, 40);
    line(400, 470, "http://10.200.200.202:" + port + "/#k=" + code, 40);
    line(400, 490, "http://10.100.100.103:" + port + "/#k=" + code, 40);

    Box address{};
    EXPECT_TRUE(showsLarge(20, 530, "http://255.255.255.255:" + port + "/#k=" + code, 2, &address));
    EXPECT_LE(address.right, g_display->width);
    boxes.push_back(address);

    // The code: the light square around the modules, no smaller than 300
    // pixels a side (a scan from across the room).
    const uint8_t light = shownPixel(20, 170);
    // Starts empty at the corner and grows along the top row and the left column while the
    // corner's colour lasts, so it relies on an unbroken light margin there.
    Box qr{20, 170, 20, 170, "the code"};
    while (qr.right < g_display->width && shownPixel(qr.right, 170) == light) ++qr.right;
    while (qr.bottom < g_display->height && shownPixel(20, qr.bottom) == light) ++qr.bottom;
    EXPECT_EQ(qr.right - qr.left, qr.bottom - qr.top);
    EXPECT_GE(qr.right - qr.left, 300);
    boxes.push_back(qr);

    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j)
            EXPECT_TRUE(apart(boxes[i], boxes[j])) << boxes[i].what << " and " << boxes[j].what << " overlap";
    for (int32_t y = 0; y < g_display->height; ++y)
        for (int32_t x = 0; x < g_display->width; ++x) {
            // Pixel value 0 is the empty background; anything else counts as ink and needs a box
            // around it.
            if (shownPixel(x, y) == 0) continue;
            const bool inside = std::any_of(boxes.begin(), boxes.end(), [&](const Box& b) {
                return x >= b.left && x < b.right && y >= b.top && y < b.bottom;
            });
            // Fatal on purpose: the first stray pixel ends the test instead of one failure being
            // reported for each.
            ASSERT_TRUE(inside) << "a lit pixel outside every line at (" << x << ", " << y << ")";
        }
}

}  // namespace
