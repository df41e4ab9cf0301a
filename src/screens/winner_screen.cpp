#include "screens/winner_screen.h"

#include <cstdio>
#include <cstring>

#include "game/play_control.h"
#include "game/match.h"
#include "game/player.h"
#include "input/keyboard.h"
#include "platform/platform.h"
#include "screens/main_menu.h"
#include "screens/replay_screen.h"
#include "screens/seat_name.h"
#include "screens/setup_screen.h"
#include "screens/statistics.h"
#include "video/display.h"
#include "video/large_text.h"

namespace {

constexpr int32_t kMenuFadeBlanks = 5;
constexpr int32_t kTitleRow = 100;
constexpr int32_t kNameRow = 160;
constexpr int32_t kNameScale = 4;
constexpr int32_t kPlacesRow = 300;
constexpr int32_t kFooterRow = 530;
constexpr int32_t kLineField = 60;
constexpr int32_t kPlaceNameCell = 5;  // "1ST  " before the name

// A line centred on the screen, in the open text output.
void drawCentred(const char* text) {
    Display& display = *g_display;
    const int32_t length = static_cast<int32_t>(std::strlen(text));
    display.textX = (display.width - length * display.textCellWidth()) / 2;
    display.drawTextLeft(text, length);
}

void drawPlaces() {
    Display& display = *g_display;
    int ranked[kSeatCount];
    const int count = rankSeats(ranked);
    static constexpr const char* kPlaceNames[] = {"1ST", "2ND", "3RD"};
    display.textY = kPlacesRow;
    for (int place = 0; place < count && place < 3; ++place) {
        const Player& player = *g_players[ranked[place]];
        char line[64];
        std::snprintf(line, sizeof line, "%s  %-11.11s  %6d POINTS", kPlaceNames[place], player.name,
                      player.totalScore);
        drawCentred(line);
        // The name again over itself in the seat's colour, so each player
        // finds their own line.
        drawSeatName(player, display.textX + kPlaceNameCell * display.textCellWidth(), NameAlign::left);
        display.textY += display.lineHeight;
    }
}

}  // namespace

void showWinner(int seat) {
    pausePlay();
    if (g_screen != 0) {
        g_screen = 0;
        for (int i = 0; i < kMenuFadeBlanks; ++i) platform::waitVerticalBlank();
    }
    g_display->clear();
    drawWinner(seat);
    g_keyboard->install(winnerKeys);
}

void drawWinner(int seat) {
    if (seat < 0 || seat >= kSeatCount) return;
    Display& display = *g_display;
    const Player& winner = *g_players[seat];
    display.beginText(1, kTextColour);
    display.textY = kTitleRow;
    drawCentred("WINNER");
    display.endText();

    // The precision of a name: a save file may leave its field unterminated.
    const int32_t length = static_cast<int32_t>(strnlen(winner.name, kSeatNameCells));
    display.textX = (display.width - length * display.textCellWidth() * kNameScale) / 2;
    display.textY = kNameRow;
    drawLargeText(display, winner.name, kSeatNameCells, winner.shownColor(), kNameScale);

    display.beginText(1, kTextColour);
    drawPlaces();
    char line[kLineField + 1];
    display.textY += display.lineHeight;
    std::snprintf(line, sizeof line, "TARGET %d POINTS - WON IN %d ROUND%s", targetPoints(), g_matchRounds,
                  g_matchRounds == 1 ? "" : "S");
    drawCentred(line);
    display.textY = kFooterRow;
    // R reads as on the statistics screen: the same key does the same there.
    drawCentred("SPACE - NEXT MATCH   ESC - MAIN MENU   R - WATCH AGAIN");
    display.endText();
}

void winnerKeys(const KeyState& keys) {
    if (roundEndQuiet()) return;
    if (isPressed(keys, key::space) || padStartPressed(keys)) {
        // The roster stays for the next match; only the scores start again.
        resetAllScores();
        startNewMatch();
        showMainMenu();
        return;
    }
    if (isPressed(keys, key::escape)) {
        showMainMenu();
        return;
    }
    if (isPressed(keys, key::r)) watchLastRound();
}
