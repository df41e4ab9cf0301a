/*
 * Shows the table of active seats, with a target line and a footer, and handles the keys pressed
 * there. showStatistics pauses play, draws the screen and installs statisticsKeys;
 * showRoundStatistics does the same and then starts a count of quiet polls. statisticsKeys uses up
 * that count through roundEndQuiet before it looks at a key, then leads to the main menu or to the
 * last round's replay.
 */
#include "screens/statistics.h"

#include <cstdio>

#include "effects/wrap.h"
#include "game/match.h"
#include "game/play_control.h"
#include "game/player.h"
#include "game/round_recorder.h"
#include "input/keyboard.h"
#include "platform/file_places.h"
#include "platform/platform.h"
#include "screens/count_columns.h"
#include "screens/main_menu.h"
#include "screens/replay_screen.h"
#include "screens/seat_name.h"
#include "video/display.h"

namespace {

constexpr int32_t kMenuFadeBlanks = 5;
constexpr int32_t kTitleColumn = 300;
constexpr int32_t kTableColumn = 10;
constexpr int32_t kTitleRow = 100;
constexpr int32_t kHeaderRow = 150;
constexpr int32_t kFooterRow = 530;
constexpr int32_t kShortField = 25;
constexpr int32_t kFooterField = 40;
constexpr int32_t kRowField = 80;

const char* yesNo(int32_t flag) { return flag != 0 ? "YES" : "NO"; }

// While a match has a target: the target, and what the leader still needs.
void drawTargetLine() {
    const int32_t target = targetPoints();
    const int leader = matchLeader();
    if (target == 0 || leader < 0) return;
    const Player& player = *g_players[leader];
    char line[96];
    // The order of the tests matters: a leader at or above the target who is not the winner gets
    // the level message.
    if (matchWinner() == leader) {
        std::snprintf(line, sizeof line, "TARGET %d - %.11s HAS WON THE MATCH", target, player.name);
    } else if (player.totalScore >= target) {
        std::snprintf(line, sizeof line, "TARGET %d - LEVEL AT THE TOP, PLAY ON", target);
    } else {
        // With a target of 90 and a leader on 72 points, the line says 18 more.
        const int32_t needed = wrapSub(target, player.totalScore);
        std::snprintf(line, sizeof line, "TARGET %d - %.11s NEEDS %d MORE", target, player.name, needed);
    }
    Display& display = *g_display;
    display.textX = kTableColumn;
    display.textY = kFooterRow - 2 * display.lineHeight;
    display.drawTextLeft(line, kRowField);
}

// Whether R has a round to show: the one that just ended (kept as the
// frame ends, after this screen is drawn) or one kept before.
bool lastRoundToWatch() {
    if (g_roundRecorder.recording) return true;
    // Opening the file is the whole test; its contents are not read here.
    std::FILE* file = platform::fileOpenRead(gameFilePath(kLastRoundFile, FileUse::read).text);
    if (file == nullptr) return false;
    std::fclose(file);
    return true;
}

}  // namespace

int32_t g_roundEndQuietPolls = 0;

void showStatistics() {
    pausePlay();
    if (g_screen != 0) {
        g_screen = 0;
        for (int i = 0; i < kMenuFadeBlanks; ++i) platform::waitVerticalBlank();
    }
    g_display->clear();
    drawStatistics();
    // This clears the count, so showRoundStatistics has to set its own after this call.
    g_roundEndQuietPolls = 0;
    g_keyboard->install(statisticsKeys);
}

bool roundEndQuiet() {
    // A count of 60 swallows 60 polls; the 61st reaches the keys. At zero the count stays put.
    if (g_roundEndQuietPolls <= 0) return false;
    --g_roundEndQuietPolls;
    return true;
}

void showRoundStatistics() {
    showStatistics();
    g_roundEndQuietPolls = kRoundEndQuietPolls;
}

void drawStatistics() {
    Display& display = *g_display;
    display.beginText(1, kTextColour);
    display.textX = kTitleColumn;
    display.textY = kTitleRow;
    display.drawTextLeft("  Player Statistics", kShortField);
    display.textX = kTableColumn;
    display.textY = kHeaderRow;
    display.drawTextLeft("Name        Survived  Escaped   Score  Victories  Games  Escapes   Total Score",
                         kRowField);
    display.textY += display.lineHeight;

    char row[128];
    // A seat that escaped also shows YES under Survived, whatever its alive flag says.
    for (const Player* player : g_players) {
        // Skipped seats leave textY alone, so the table has no gaps.
        if (player->active == 0) continue;
        // The name is drawn over the row in the seat's colour.
        std::snprintf(row, sizeof row, "%11s      %3.3s      %3.3s", "", yesNo(player->alive | player->escaped),
                      yesNo(player->escaped));
        const CountColumn counts[] = {{player->roundScore, 2, 6}, {player->victories, 2, 9},
                                      {player->games, 2, 5},      {player->escapes, 2, 7},
                                      {player->totalScore, 2, 12}};
        appendCounts(row, sizeof row, counts, 5, kRowField);
        display.textX = kTableColumn;
        display.drawTextLeft(row, kRowField);
        // This fills the 11 blank cells that start the row, and must come before textY moves on.
        drawSeatName(*player, kTableColumn, NameAlign::left);
        display.textY += display.lineHeight;
    }

    // The target line moves textX and textY, so the footer sets both again.
    drawTargetLine();
    display.textX = kTitleColumn;
    display.textY = kFooterRow;
    display.drawTextLeft(lastRoundToWatch() ? "SPACE - CONTINUE   R - WATCH AGAIN" : "SPACE - CONTINUE", kFooterField);
    display.endText();
}

void statisticsKeys(const KeyState& keys) {
    // Must stay first and run once per poll, or the quiet time changes length.
    if (roundEndQuiet()) return;
    if (isPressed(keys, key::space) || padStartPressed(keys)) {
        showMainMenu();
        return;
    }
    if (isPressed(keys, key::r)) watchLastRound();
}
