// A round recorded as it is played, watched again from the statistics
// screen and checked without a window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/replay_check.h"
#include "game/field_hash.h"
#include "platform/file_places.h"
#include "game/record_image.h"
#include "game/replay_format.h"
#include "game/round.h"
#include "screens/replay_screen.h"
#include "screens/window_events.h"
#include "support/game_fixture.h"
#include "support/temp_dir.h"
#include "video/seat_colours.h"

namespace {

// Every piece of game state a replay could touch, to compare before and after.
struct GameState {
    std::vector<uint8_t> seats;
    std::vector<int64_t> values;
    std::vector<uint8_t> field;
    KeyHandler handler;
    std::vector<const Explosion*> explosions;

    static GameState now() {
        GameState state;
        for (const Player* player : g_players) {
            uint8_t image[kRecordImageSize];
            writeRecordImage(*player, image);
            state.seats.insert(state.seats.end(), image, image + kRecordImageSize);
        }
        state.values = {participants, aliveCount, humansAlive, roundEndCountdown, g_random.state, g_explosionSeed,
                        g_speed, g_waitStates, g_screen, g_playEnabled.load()};
        const uint8_t* begin = g_display->backBuffer;
        state.field.assign(begin, begin + static_cast<size_t>(g_display->height) * g_display->pitch);
        state.handler = g_keyboard->keyHandler.load();
        for (const Explosion* explosion : g_explosions) state.explosions.push_back(explosion);
        return state;
    }
    bool operator==(const GameState&) const = default;
};

std::string capture(const char* fileName, int* status, bool errors = false) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    *status = checkReplay(fileName, out, err);
    std::FILE* shown = errors ? err : out;
    std::rewind(shown);
    std::string text;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, shown) != nullptr) text += buffer;
    std::fclose(out);
    std::fclose(err);
    return text;
}

std::vector<uint8_t> readFile(const char* name) {
    std::vector<uint8_t> bytes;
    if (std::FILE* in = std::fopen(name, "rb")) {
        int c;
        while ((c = std::fgetc(in)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
        std::fclose(in);
    }
    return bytes;
}

void writeFile(const char* name, const std::vector<uint8_t>& bytes) {
    std::FILE* out = std::fopen(name, "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
}

class ReplayScreenTest : public GameFixture {
protected:
    TempDir folder;

    // Two humans: turns on both sides, one of them into a trail, until the
    // round ends on the statistics screen. The field after every frame.
    // paused, if given: after every frame, whether the round stood paused.
    std::vector<uint64_t> playRound(int waitStates, std::vector<bool>* paused = nullptr) {
        g_waitStates = waitStates;
        std::vector<uint64_t> frames;
        const auto note = [&] {
            frames.push_back(fieldHash(*g_display));
            if (paused != nullptr) paused->push_back(handler() == playKeys && g_playEnabled.load() == 0);
        };
        startRoundFromMenu();
        note();
        for (int frame = 1; frame < 3000 && handler() == playKeys; ++frame) {
            if (frame == 5) tap({0x1D});                 // seat 1 up
            if (frame == 30) tap({0xCD}, waitStates);    // seat 2 up, in the frame's last poll
            if (frame == 31) tap({key::pause});
            if (frame == 36) tap({key::pause});
            if (frame == 60) tap({0xCD});                // seat 2 right, towards seat 1's trail
            this->frame();
            note();
        }
        return frames;
    }

    // The statistics after a round take keys again.
    void waitOutQuietSecond() { frames(kRoundEndQuietPolls); }

    // Watches the last round from the statistics screen for count frames;
    // pausedShown, if given: after every frame, whether the screen said so.
    std::vector<uint64_t> watch(size_t count, std::vector<bool>* pausedShown = nullptr) {
        waitOutQuietSecond();
        std::vector<uint64_t> frames;
        tap({key::r});
        for (size_t i = 0; i < count; ++i) {
            frame();
            frames.push_back(fieldHash(*g_display));
            if (pausedShown != nullptr) pausedShown->push_back(overlayShown("REPLAY - PAUSED"));
        }
        return frames;
    }

    // Whether the last present showed the field with text over it, as the
    // present draws the overlay. Leaves text as the overlay: a watched replay
    // sets its own again every frame.
    static bool overlayShown(const char* text) {
        const std::vector<uint8_t> shown = headless::lastFrame();
        platform::displaySetOverlay(text);
        g_display->markAllDrawn();
        g_display->present();
        return headless::lastFrame() == shown;
    }
};

}  // namespace

TEST_F(ReplayScreenTest, WatchingShowsEveryFrameAgainAndChangesNothing) {
    ASSERT_TRUE(folder.ok());
    for (int waitStates : {0, 2}) {
        SCOPED_TRACE(waitStates);
        const std::vector<uint64_t> played = playRound(waitStates);
        ASSERT_TRUE(statisticsShown());
        ASSERT_TRUE(std::filesystem::exists(kLastRoundFile));
        const GameState before = GameState::now();

        const std::vector<uint64_t> watched = watch(played.size());
        EXPECT_TRUE(g_replayShown);
        EXPECT_EQ(watched, played);
        // REPLAY stands on the shown frame only, never in the playing field.
        const std::vector<uint8_t>& shown = headless::lastFrame();
        EXPECT_NE(std::vector<uint8_t>(shown.begin(), shown.begin() + 800 * 599),
                  std::vector<uint8_t>(g_display->backBuffer, g_display->backBuffer + 800 * 599));

        tap({key::space});
        frame();
        EXPECT_FALSE(g_replayShown);
        EXPECT_TRUE(GameState::now() == before);
        EXPECT_EQ(handler(), statisticsKeys);
        // Overlay gone: the screen shows the back buffer again.
        EXPECT_EQ(std::vector<uint8_t>(shown.begin() + 800 * 300, shown.begin() + 800 * 301),
                  std::vector<uint8_t>(g_display->backBuffer + 800 * 300, g_display->backBuffer + 800 * 301));
        backToMenu();
    }
}

// A watched round that runs to its end holds REPLAY over its end for two
// seconds, then this evening's statistics come back as they were: R watches
// again, one SPACE reaches the menu. Watched after the round, or from the
// menu's S with a lastround.rpl of another evening (other names, totals).
TEST_F(ReplayScreenTest, AWatchedRoundThatEndsBringsThisEveningsStatisticsBack) {
    ASSERT_TRUE(folder.ok());
    for (const bool fromMenu : {false, true}) {
        SCOPED_TRACE(fromMenu ? "S on the menu, another evening's round" : "right after the round");
        backToMenu();
        const std::vector<uint64_t> played = playRound(0);
        ASSERT_TRUE(statisticsShown());
        if (fromMenu) {
            createRoster();
            std::snprintf(g_players[0]->name, sizeof g_players[0]->name, "TONIGHT");
            g_players[0]->totalScore = 77;
            backToMenu();
            tap({key::s});
            frame();
            ASSERT_TRUE(statisticsShown());
        }
        waitOutQuietSecond();
        const GameState before = GameState::now();
        const std::vector<uint8_t>& shown = headless::lastFrame();
        const auto fieldShown = [&] {
            return std::equal(shown.begin(), shown.begin() + 800 * 599, g_display->backBuffer);
        };
        const auto expectBack = [&](const char* how) {
            SCOPED_TRACE(how);
            EXPECT_FALSE(g_replayShown);
            EXPECT_TRUE(GameState::now() == before);
            EXPECT_TRUE(fieldShown()) << "nothing over the statistics";
            EXPECT_TRUE(statisticsShown());
        };

        watch(played.size());
        EXPECT_FALSE(fieldShown()) << "REPLAY stays over the end for a while";
        frames(100);
        EXPECT_TRUE(g_replayShown);
        frames(20);
        expectBack("after the end");

        // Ready for R again, to its end once more.
        watch(played.size() + 120);
        expectBack("after watching again");

        tap({key::space});
        frame();
        EXPECT_EQ(handler(), menuKeys) << "one SPACE reaches the menu";
    }
}

// The recorded round's own pause (PAUSE pressed while it was played) shows as
// REPLAY - PAUSED in the very frames it lasted.
TEST_F(ReplayScreenTest, ARecordedPauseSaysSo) {
    ASSERT_TRUE(folder.ok());
    std::vector<bool> paused;
    const std::vector<uint64_t> played = playRound(0, &paused);
    ASSERT_NE(std::count(paused.begin(), paused.end(), true), 0);
    std::vector<bool> pausedShown;
    watch(played.size(), &pausedShown);
    EXPECT_EQ(pausedShown, paused);
}

// PAUSE, or the window's focus gone, holds the replay and says so; PAUSE
// again, or the focus back, lets it go on.
TEST_F(ReplayScreenTest, PauseHoldsTheReplayAndEscLeavesItMidway) {
    ASSERT_TRUE(folder.ok());
    struct Case {
        const char* what;
        bool byKey;
    };
    const Case cases[] = {{"PAUSE", true}, {"focus loss", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        backToMenu();
        playRound(0);
        waitOutQuietSecond();
        const GameState before = GameState::now();
        watch(20);
        const uint64_t held = fieldHash(*g_display);
        if (c.byKey) {
            tap({key::pause});
        } else {
            handleWindowEvent(platform::WindowEvent::focusLost);
        }
        frames(10);
        EXPECT_EQ(fieldHash(*g_display), held);
        EXPECT_TRUE(overlayShown("REPLAY - PAUSED"));
        if (c.byKey) {
            tap({key::pause});
        } else {
            handleWindowEvent(platform::WindowEvent::focusGained);
        }
        frames(3);
        EXPECT_NE(fieldHash(*g_display), held);
        EXPECT_TRUE(overlayShown("REPLAY"));
        // An explosion of the replayed round is still running: it goes too.
        tap({key::escape});
        frame();
        EXPECT_FALSE(g_replayShown);
        EXPECT_TRUE(GameState::now() == before);
    }
}

TEST_F(ReplayScreenTest, NoReplayFileLeavesTheStatisticsAsTheyAre) {
    ASSERT_TRUE(folder.ok());
    playRound(0);
    std::filesystem::remove(kLastRoundFile);
    const GameState before = GameState::now();
    watch(3);
    EXPECT_FALSE(g_replayShown);
    EXPECT_TRUE(GameState::now() == before);
}

TEST_F(ReplayScreenTest, RoundLeftWithEscIsKeptToo) {
    ASSERT_TRUE(folder.ok());
    startRoundFromMenu();
    frames(40);
    tap({key::escape});
    frames(2);
    ASSERT_EQ(handler(), menuKeys);
    int status = -1;
    const std::string shown = capture(kLastRoundFile, &status);
    EXPECT_EQ(status, kReplayMatches) << shown;
    EXPECT_NE(shown.find("play frames 41,"), std::string::npos) << shown;
}

TEST_F(ReplayScreenTest, CheckPrintsTheStatisticsAndTellsOutcomesApart) {
    ASSERT_TRUE(folder.ok());
    playRound(1);
    ASSERT_TRUE(statisticsShown());
    char rows[2][128];
    for (int seat = 0; seat < 2; ++seat) {
        const Player& p = *g_players[seat];
        std::snprintf(rows[seat], sizeof rows[seat], "%-11.11s      %3.3s      %3.3s  %6d  %9d  %5d  %7d  %12d",
                      p.name, p.alive | p.escaped ? "YES" : "NO", p.escaped ? "YES" : "NO", p.roundScore,
                      p.victories, p.games, p.escapes, p.totalScore);
    }
    int status = -1;
    const std::string shown = capture(kLastRoundFile, &status);
    EXPECT_EQ(status, kReplayMatches) << shown;
    EXPECT_NE(shown.find(rows[0]), std::string::npos) << shown;
    EXPECT_NE(shown.find(rows[1]), std::string::npos) << shown;
    // The check used its own seats and devices: the game's are untouched.
    EXPECT_TRUE(statisticsShown());

    const std::vector<uint8_t> file = readFile(kLastRoundFile);
    const size_t outcome = file.size() - kReplayOutcomeSize;
    // A changed score, play-frame count or field hash in the outcome.
    for (size_t at : {outcome + 8, outcome + 12 * kSeatCount, outcome + 12 * kSeatCount + 4}) {
        std::vector<uint8_t> changed = file;
        changed[at] ^= 1;
        writeFile("changed.rpl", changed);
        const std::string verdict = capture("changed.rpl", &status);
        EXPECT_EQ(status, kReplayDiffers) << at;
        EXPECT_NE(verdict.find("differs"), std::string::npos) << verdict;
    }
    std::vector<uint8_t> truncated(file.begin(), file.end() - 1);
    writeFile("cut.rpl", truncated);
    const std::string reason = capture("cut.rpl", &status, true);
    EXPECT_EQ(status, kReplayInvalid);
    EXPECT_NE(reason.find("not a valid replay"), std::string::npos) << reason;
}

// Which colours are too dark to draw depends on the palette: the check
// plays with the game's own, as the round was played.
TEST_F(ReplayScreenTest, CheckDrawsDarkColoursAsTheGameDid) {
    ASSERT_TRUE(folder.ok());
    const FilePlaces places = g_filePlaces;
    std::snprintf(g_filePlaces.dataFolder, sizeof g_filePlaces.dataFolder, "%s", BRASK_DATA_DIR);
    ASSERT_EQ(g_display->attachPalette(dataFilePath("quelm4ra.bmp").text), 1);
    // Entry 48 is nearly black in the game's palette, green in the default one.
    g_players[0]->color = 48;
    ASSERT_EQ(g_players[0]->shownColor(), kWallColour);
    ASSERT_NE(visibleSeatColour(defaultPalette(), 48), kWallColour);
    playRound(0);
    ASSERT_TRUE(statisticsShown());
    int status = -1;
    const std::string shown = capture(kLastRoundFile, &status);
    g_filePlaces = places;
    EXPECT_EQ(status, kReplayMatches) << shown;
}

// Recorded by tools/make_replays.cpp; a change to the rules shows up here.
TEST(RegressionReplays, EachPlaysToItsRecordedOutcome) {
    for (const char* name : {"two_humans_escape.rpl", "ten_seats_computers.rpl", "pause_and_focus.rpl"}) {
        const std::string path = std::string(BRASK_REPLAY_DIR) + "/" + name;
        int status = -1;
        const std::string shown = capture(path.c_str(), &status);
        EXPECT_EQ(status, kReplayMatches) << path << "\n" << shown;
    }
}
