// The setup screen at its fullest: ten active seats with long names and
// keys, counts wider than their columns, a shared key, the widest target, a
// failed load and a hosted game with a machine gone. Every line stands at
// its place, no two fields share a pixel, all lie on the screen, and nothing
// is drawn outside them.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "game/match.h"
#include "game/settings.h"
#include "input/key_names.h"
#include "net/host_session.h"
#include "net/net_link.h"
#include "platform/headless/headless.h"
#include "screens/setup_screen.h"
#include "support/setup_fixture.h"
#include "support/temp_dir.h"

namespace {

struct Field {
    int32_t x, y;
    std::string text;
    int32_t width;  // cells
};

class SetupLayoutTest : public SetupFixture {
protected:
    void SetUp() override {
        SetupFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(dir.ok());
        resetSettings();
        link.host = std::make_unique<HostSession>(*network.host(), link.toFrame, link.fromFrame, 999999);
        link.address = "192.168.100.200";
        link.port = 65535;
        link.code = 999999;
        link.host->joinedCount.store(9);
        link.host->lastGone.store(10);
    }
    void TearDown() override {
        g_netLink = nullptr;
        SetupFixture::TearDown();
    }

    // Ten active human seats, names cut at 11, every count as wide as it
    // gets, seat 10 sharing seat 9's right key (and seat 8 on SPACE, a key
    // of the menus).
    void fillEverySeat() {
        for (int s = 0; s < kSeatCount; ++s) {
            Player& player = seat(s);
            std::snprintf(player.name, sizeof player.name, "NAME%02dWWWWWWWWWWWW", s + 1);
            player.active = 1;
            player.human = 1;
            player.games = INT32_MAX;
            player.totalScore = INT32_MIN;
        }
        seat(9).rightKey = seat(8).rightKey;
    }

    std::string seatRow(int s) {
        const Player& player = seat(s);
        auto key = [&](int32_t code, bool shared) { return std::string(shared ? "*" : "") + g_keyNames.nameOf(code); };
        char row[128];
        // Starred: seat 8's SPACE, and the right key seats 9 and 10 share.
        std::snprintf(row, sizeof row, "%2d  %11.11s %10.10s %13.13s %13.13s 2147483647 -2147483648", s + 1,
                      player.name, "YES", key(player.leftKey, s == 7).c_str(), key(player.rightKey, s >= 8).c_str());
        return row;
    }

    TempDir dir;
    headless::VirtualNetwork network;
    NetLink link;
};

TEST_F(SetupLayoutTest, TheFullestScreenHasEveryLineInPlaceAndNoneOverlaps) {
    fillEverySeat();
    stepTarget();  // OFF to AUTO: ten seats play to 90
    g_netLink = &link;
    writeFileBytes("save4.dat", std::vector<uint8_t>(200, 1));
    showSetup();
    press({key::leftShift, key::f4});
    ASSERT_EQ(handler(), &setupKeys);

    std::vector<Field> fields = {
        {10, 30, "HOSTING ON 192.168.100.200:65535 CODE 999999 - 10 MACHINES", 78},
        {10, 50, "MACHINE 10 LEFT", 78},
        {10, 150, "TAB - KEY CHECK", 23},
        {10, 170, "P   - PHONES", 23},
        {10, 190, "T   - TARGET: AUTO (90)", 23},
        {10, 210, "M   - SOUND: ON", 23},
        {260, 300, "SAVE GAME 4 NOT LOADED - NOT A SAVE GAME", 50},
        {10, 580, "* PLAYER 9 AND PLAYER 10 BOTH USE " + std::string(g_keyNames.nameOf(seat(8).rightKey)) + " (+1 MORE)", 80},
    };
    for (const ScreenLine& line : kSetupFixedLines) fields.push_back({line.x, line.y, line.text, line.width});
    for (const Field& field : fields) EXPECT_TRUE(shows(field.x, field.y, field.text, field.width)) << field.text;
    for (int s = 0; s < kSeatCount; ++s) {
        EXPECT_TRUE(showsSeatRow(s, seatRow(s))) << seatRow(s);
        fields.push_back({10, 380 + 20 * s, seatRow(s), 80});
    }

    const int32_t cellWidth = g_display->textCellWidth();
    const int32_t cellHeight = g_display->textCellHeight();
    // A field's padding may run off the screen's edge (the table's fields
    // are 80 cells from column 10); its text may not.
    auto right = [&](const Field& f) { return std::min(f.x + f.width * cellWidth, g_display->width); };
    auto bottom = [&](const Field& f) { return f.y + cellHeight; };
    for (size_t i = 0; i < fields.size(); ++i) {
        const Field& a = fields[i];
        const size_t textCells = a.text.find_last_not_of(' ') + 1;
        EXPECT_LE(a.x + static_cast<int32_t>(textCells) * cellWidth, g_display->width) << a.text;
        EXPECT_LE(bottom(a), g_display->height) << a.text;
        for (size_t j = i + 1; j < fields.size(); ++j) {
            const Field& b = fields[j];
            const bool apart = right(a) <= b.x || right(b) <= a.x || bottom(a) <= b.y || bottom(b) <= a.y;
            EXPECT_TRUE(apart) << "\"" << a.text << "\" and \"" << b.text << "\" overlap";
        }
    }
    // Nothing else on the screen: every lit pixel is inside one of them.
    for (int32_t y = 0; y < g_display->height; ++y) {
        for (int32_t x = 0; x < g_display->width; ++x) {
            if (shownPixel(x, y) == 0) continue;
            bool inside = false;
            for (const Field& f : fields) inside = inside || (x >= f.x && x < right(f) && y >= f.y && y < bottom(f));
            ASSERT_TRUE(inside) << "a lit pixel outside every line at (" << x << ", " << y << ")";
        }
    }
}

}  // namespace
