// Rounds played on the headless platform by the game's own code and kept by
// its recorder: the regression replays (tools/make_replays.cpp writes them
// to tests/replays), and the rounds the replay tests record afresh.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/frame_thread.h"
#include "effects/explosion.h"
#include "effects/random.h"
#include "game/play_control.h"
#include "game/player.h"
#include "game/round_recorder.h"
#include "input/keyboard.h"
#include "platform/headless/headless.h"
#include "screens/main_menu.h"
#include "screens/round_screen.h"
#include "screens/window_events.h"
#include "support/headless_game.h"

struct RecordedRound {
    std::string name;           // the fixture's file name
    std::vector<uint8_t> file;  // the replay as the game wrote it
    bool shows = false;         // the round showed what it was made for
};

// One scripted round. before(frame) runs ahead of each frame of the round
// (frame 0 is the one SPACE starts it in) and may press keys or change the
// focus; the round is played until it ends. The game is started and stopped
// around it.
struct RoundScript {
    int32_t speed = 2;
    int32_t waitStates = 0;
    std::function<void()> seats = [] {};
    std::function<void(int frame)> before = [](int) {};
    std::function<void(uint64_t read, uint8_t state[256])> keys;
    std::function<void()> afterFrame = [] {};
};

inline std::vector<uint8_t> playScriptedRound(const RoundScript& script) {
    startHeadlessGame();
    g_running.store(1);
    g_playEnabled.store(0);
    g_speed = script.speed;
    g_waitStates = script.waitStates;
    g_random.seed(20261221);
    g_explosionSeed = 1;
    script.seats();
    if (script.keys) headless::setKeyScript(script.keys);
    showMainMenu();
    FrameState state;
    runFrame(state);  // a menu frame with no key down
    headless::keyDown(0x39);
    script.before(0);
    runFrame(state);
    script.afterFrame();
    headless::keyUp(0x39);
    for (int frame = 1; frame < 100000 && g_keyboard->keyHandler.load() == playKeys; ++frame) {
        script.before(frame);
        runFrame(state);
        script.afterFrame();
    }
    std::vector<uint8_t> file;
    if (!g_roundRecorder.recording) file = g_roundRecorder.bytes;
    return file;
}

// A key held for exactly the next frame's polls.
struct FrameTap {
    std::vector<int> down;
    void press(int code) {
        headless::keyDown(code);
        down.push_back(code);
    }
    void release() {
        for (int code : down) headless::keyUp(code);
        down.clear();
    }
};

// Two humans: seat 1 turns up into the wall at once and blasts a gap in it;
// seat 2 runs along the top row, turns up through the gap and escapes.
inline RecordedRound twoHumansWithAnEscape() {
    auto tap = std::make_shared<FrameTap>();
    RoundScript script;
    script.speed = 4;
    script.before = [tap](int frame) {
        tap->release();
        if (frame == 1) tap->press(0x1D);                                 // seat 1 left: up
        if (g_players[1]->direction == 3 && g_players[1]->x <= 170) tap->press(0xCD);  // seat 2 right: up
    };
    RecordedRound round{"two_humans_escape.rpl", playScriptedRound(script), false};
    round.shows = g_players[1]->escaped == 1 && g_players[0]->alive == 0;
    stopHeadlessGame();
    return round;
}

// Free pixels ahead of a seat's head in a direction, up to limit.
inline int freeAhead(const Player& player, int direction, int limit) {
    static constexpr int dx[4] = {0, 1, 0, -1};
    static constexpr int dy[4] = {-1, 0, 1, 0};
    int x = player.x;
    int y = player.y;
    for (int n = 0; n < limit; ++n) {
        x += dx[direction];
        y += dy[direction];
        if (x <= 1 || x >= 799 || y <= 1 || y >= 599) return n;
        if (g_display->backBuffer[static_cast<size_t>(y) * static_cast<size_t>(g_display->pitch) + x] != 0) return n;
    }
    return limit;
}

// All ten seats, eight of them computer players, with two wait states; the
// two humans steer clear of what lies ahead, pressing their keys in the
// frames' second polls.
inline RecordedRound tenSeatsWithComputers() {
    auto pending = std::make_shared<std::vector<std::pair<uint64_t, int>>>();
    RoundScript script;
    script.speed = 2;
    script.waitStates = 2;
    script.seats = [] {
        for (int seat = 0; seat < kSeatCount; ++seat) {
            g_players[seat]->active = 1;
            g_players[seat]->human = seat < 2 ? 1 : 0;
        }
    };
    script.before = [pending](int frame) {
        if (frame == 0) return;
        static constexpr int left[2] = {0x1D, 0xCB};
        static constexpr int right[2] = {0x38, 0xCD};
        for (int seat = 0; seat < 2; ++seat) {
            const Player& player = *g_players[seat];
            if (player.alive == 0 || freeAhead(player, player.direction, 8) == 8) continue;
            const int toLeft = freeAhead(player, (player.direction + 3) % 4, 400);
            const int toRight = freeAhead(player, (player.direction + 1) % 4, 400);
            pending->push_back({headless::keyboardReads() + 1, toLeft > toRight ? left[seat] : right[seat]});
        }
    };
    script.keys = [pending](uint64_t read, uint8_t state[256]) {
        for (const auto& [at, code] : *pending)
            if (at == read) state[code] = 0x80;
    };
    RecordedRound round{"ten_seats_computers.rpl", playScriptedRound(script), false};
    int computersOut = 0;
    for (int seat = 2; seat < kSeatCount; ++seat) computersOut += g_players[seat]->alive == 0;
    round.shows = computersOut > 0 && g_players[0]->games == 1;
    stopHeadlessGame();
    return round;
}

// PAUSE twice, the focus lost and regained, a few turns, and ESC.
inline RecordedRound pauseAndFocus() {
    auto tap = std::make_shared<FrameTap>();
    auto paused = std::make_shared<bool>(false);
    auto focusPaused = std::make_shared<bool>(false);
    RoundScript script;
    script.before = [tap](int frame) {
        tap->release();
        if (frame == 10 || frame == 40) tap->press(0xC5);  // PAUSE, and again
        if (frame == 60) {
            headless::loseInput();
            handleWindowEvent(platform::WindowEvent::focusLost);
        }
        if (frame == 90) handleWindowEvent(platform::WindowEvent::focusGained);
        if (frame == 100) tap->press(0x1D);
        if (frame == 130) tap->press(0xCB);
        if (frame == 170) tap->press(0x01);  // ESC
    };
    script.afterFrame = [paused, focusPaused] {
        if (g_keyboard->keyHandler.load() != playKeys) return;
        if (g_playEnabled.load() == 0) *paused = true;
    };
    RecordedRound round{"pause_and_focus.rpl", playScriptedRound(script), false};
    round.shows = *paused && g_keyboard->keyHandler.load() == menuKeys && g_players[0]->games == 0;
    stopHeadlessGame();
    return round;
}

inline std::vector<RecordedRound (*)()> regressionRounds() {
    return {twoHumansWithAnEscape, tenSeatsWithComputers, pauseAndFocus};
}
