// A whole game on the headless platform, driven frame by frame on the test
// thread: devices, roster, key reservations, pacing event, main menu and a
// fixed seed. No title picture and no ripples unless a test adds them, so the
// menu frames hold the menu lines alone.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/frame_thread.h"
#include "effects/explosion.h"
#include "effects/random.h"
#include "effects/ripples.h"
#include "game/play_control.h"
#include "game/player.h"
#include "game/roster.h"
#include "game/round.h"
#include "game/settings.h"
#include "game/settings_file.h"
#include "input/key_state.h"
#include "screens/main_menu.h"
#include "screens/player_setup.h"
#include "screens/replay_screen.h"
#include "screens/round_screen.h"
#include "screens/statistics.h"
#include "screens/window_events.h"
#include "support/device_fixture.h"
#include "support/headless_game.h"
#include "support/temp_dir.h"
#include "video/picture.h"

class GameFixture : public DeviceFixture {
protected:
    // The game's files (a round's replay, saves, settings) land in a folder
    // of the test's own, never in the build, and no test sees another's.
    TempDir ownFolder;
    static constexpr uint32_t kSeed = 20261220;
    static constexpr uint8_t kObstacle = 99;

    FrameState frameState;
    // Keys that read as down in one keyboard read only, by read number. Shared
    // with the script, which may outlive the fixture inside the platform.
    std::shared_ptr<std::map<uint64_t, std::vector<int>>> taps =
        std::make_shared<std::map<uint64_t, std::vector<int>>>();

    void SetUp() override {
        DeviceFixture::SetUp();
        if (HasFatalFailure()) return;
        g_running.store(1);
        g_playEnabled.store(0);
        g_waitStates = 0;
        g_speed = 2;
        g_screen = 0;
        g_pacingEvent = platform::eventCreate();
        createRoster();
        resetKeyReservations();
        // The window has the focus, whatever an earlier test did with it.
        handleWindowEvent(platform::WindowEvent::focusGained);
        g_random.seed(kSeed);
        g_explosionSeed = 1;
        // Sound on, as on a first start; a test that switches it runs in a folder of its own.
        resetSettings();
        auto plan = taps;
        headless::setKeyScript([plan](uint64_t read, uint8_t state[256]) {
            auto it = plan->find(read);
            if (it == plan->end()) return;
            for (int code : it->second) state[code] = 0x80;
        });
        showMainMenu();
    }

    void TearDown() override {
        // A replay still being watched would go on in the next test's frames.
        stopWatching();
        flushSettings();
        resetSettings();
        headless::setKeyScript(nullptr);
        releaseGameObjects();
        DeviceFixture::TearDown();
    }

    // The keys read as down in the read readsAhead reads from now (0: the next).
    void tap(std::initializer_list<int> codes, uint64_t readsAhead = 0) {
        auto& keys = (*taps)[headless::keyboardReads() + readsAhead];
        keys.insert(keys.end(), codes);
    }
    void frame() { runFrame(frameState); }
    void frames(int count) {
        for (int i = 0; i < count; ++i) frame();
    }

    // Exactly these seats take part, all steered as given.
    static void seat(std::initializer_list<int> seats, bool human = true) {
        for (Player* player : g_players) player->active = 0;
        for (int s : seats) {
            g_players[s]->active = 1;
            g_players[s]->human = human ? 1 : 0;
        }
    }

    // SPACE on the menu: the round is set up and makes its first play step in
    // the same frame.
    void startRoundFromMenu() {
        tap({key::space});
        frame();
    }

    // The menu again, with one frame in which no key is down, so that the
    // next SPACE is a new press.
    void backToMenu() {
        showMainMenu();
        frame();
    }

    static uint8_t& pixel(int32_t x, int32_t y) {
        return g_display->backBuffer[static_cast<size_t>(y) * static_cast<size_t>(g_display->pitch) +
                                     static_cast<size_t>(x)];
    }
    // An obstacle on the pixel after the head: the seat's next move hits it.
    static void blockAhead(int s) {
        const Player& p = *g_players[s];
        static constexpr int32_t dx[4] = {0, 1, 0, -1};
        static constexpr int32_t dy[4] = {-1, 0, 1, 0};
        pixel(p.x + dx[p.direction], p.y + dy[p.direction]) = kObstacle;
    }
    static void place(int s, int32_t x, int32_t y, int32_t direction) {
        g_players[s]->x = x;
        g_players[s]->y = y;
        g_players[s]->direction = direction;
    }

    static KeyHandler handler() { return g_keyboard->keyHandler.load(); }
    static bool statisticsShown() { return handler() == statisticsKeys && g_playEnabled.load() == 0; }
    static bool playing() { return handler() == playKeys && g_playEnabled.load() != 0; }

    static std::vector<uint8_t> backBufferCopy() {
        const uint8_t* begin = g_display->backBuffer;
        return std::vector<uint8_t>(begin, begin + static_cast<size_t>(g_display->height) * g_display->pitch);
    }
    struct TextLine {
        int32_t x, y;
        const char* text;
        int32_t width;
        uint32_t colour = kTextColour;
    };
    // What the given left-aligned lines alone look like: drawn on a cleared
    // back buffer (which they overwrite) and copied.
    static std::vector<uint8_t> renderedLines(std::initializer_list<TextLine> lines) {
        g_display->clear();
        for (const TextLine& line : lines) {
            g_display->beginText(1, line.colour);
            g_display->textX = line.x;
            g_display->textY = line.y;
            g_display->drawTextLeft(line.text, line.width);
            g_display->endText();
        }
        return backBufferCopy();
    }

    // The main menu's lines alone, the sound switch's saying "SOUND: ON" or "SOUND: OFF".
    static std::vector<uint8_t> renderedMenu(const std::string& sound) {
        const std::string soundLine = "M            -    " + sound;
        return renderedLines({
            {300, 450, "SPACE        -    START GAME", 40},
            {300, 470, "RETURN       -    SETUP", 40},
            {300, 490, "S            -    SCORES", 40},
            {300, 510, soundLine.c_str(), 40},
            {300, 530, "ESC          -    ESCAPE", 40},
        });
    }

    // Non-zero pixels of rows [top, bottom) of the back buffer.
    static int countInRows(int32_t top, int32_t bottom) {
        int count = 0;
        for (int32_t y = top; y < bottom; ++y)
            for (int32_t x = 0; x < g_display->width; ++x) count += pixel(x, y) != 0;
        return count;
    }
};
