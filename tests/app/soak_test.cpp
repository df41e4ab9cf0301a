// A long random session on the headless platform: keys pressed at random on
// every screen (menu, rounds, statistics, setup, the seat dialog with its key
// capture and name editing, saves and loads in a folder of its own), focus
// lost and regained between frames, and after every frame the invariants a
// player relies on: each seat's colour and keys in range, nothing painted on
// the edge lines during play or past the width of any row, and every seat's
// points the sum of the rounds it was scored for.
//
// Four sessions of 25,000 frames each; BRASK_SOAK_FRAMES sets the frames of
// each session. The session is single-threaded, so the ThreadSanitizer build
// (there for the thread tests, and many times slower) skips it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <map>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "effects/wrap.h"
#include "screens/setup_screen.h"
#include "screens/window_events.h"
#include "support/game_fixture.h"
#include "support/temp_dir.h"
#include "video/seat_colours.h"

namespace {

constexpr int32_t kPitch = 832;  // wider than the mode: padding that must stay 0

uint64_t fromEnvironment(const char* name, uint64_t fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') return fallback;
    return std::strtoull(text, nullptr, 10);
}

enum class Screen { menu, round, statistics, setup, dialog, keyCapture, nameEdit, other };

Screen screenOf(KeyHandler handler) {
    if (handler == menuKeys) return Screen::menu;
    if (handler == playKeys) return Screen::round;
    if (handler == statisticsKeys) return Screen::statistics;
    if (handler == setupKeys) return Screen::setup;
    if (handler == playerSetupKeys) return Screen::dialog;
    if (handler == leftKeyCaptureKeys || handler == rightKeyCaptureKeys) return Screen::keyCapture;
    if (handler == nameEditKeys) return Screen::nameEdit;
    return Screen::other;
}

const char* nameOf(Screen screen) {
    static const char* names[] = {"menu", "round", "statistics", "setup", "dialog", "key capture", "name editing", "other"};
    return names[static_cast<int>(screen)];
}

using Keys = std::vector<int32_t>;
using Ledger = std::array<int32_t, kSeatCount>;

constexpr uint64_t kFramesPerSession = 25000;

class SoakTest : public GameFixture, public ::testing::WithParamInterface<uint32_t> {
protected:
    std::mt19937 rng;
    TempDir folder;
    std::unique_ptr<Picture> titleCopy, titlePicture;
    std::unique_ptr<Ripples> ripples;

    // The points every seat should have: its scored rounds, as the player
    // saw them on the statistics screen, minus what a reset took away.
    Ledger ledger{};
    std::map<int, Ledger> savedLedgers;  // save game number -> ledger at the save
    int dialogSeat = -1;
    int32_t dialogEntryPoints = 0;

    uint8_t lastRead[256] = {};
    int readsThisFrame = 0;
    bool roundStartedThisFrame = false;
    bool focused = true;
    std::map<Screen, uint64_t> framesOn;
    uint64_t scoredRounds = 0, saves = 0, loads = 0, focusChanges = 0;

    void SetUp() override {
#if defined(__SANITIZE_THREAD__)
        GTEST_SKIP() << "single-threaded; runs in the plain and AddressSanitizer builds";
#endif
        GameFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(folder.ok());
        // The same devices again, over a back buffer with padding past the width.
        headless::setBackBufferPitch(kPitch);
        g_display->setUp(800, 600, 1);
        ASSERT_EQ(g_display->ready, 1);
        ASSERT_EQ(g_display->pitch, kPitch);
        createRoster();
        resetKeyReservations();

        const std::string title = std::string(BRASK_DATA_DIR) + "/quelm4ra.bmp";
        titleCopy = std::make_unique<Picture>(title.c_str(), *g_display->palette);
        titlePicture = std::make_unique<Picture>(title.c_str(), *g_display->palette);
        ripples = std::make_unique<Ripples>(*titlePicture, *titleCopy);
        g_titleCopy = titleCopy.get();
        g_titlePicture = titlePicture.get();
        g_ripples = ripples.get();

        rng.seed(GetParam());
        headless::setKeyScript([this](uint64_t, uint8_t state[256]) { script(state); });
        showMainMenu();
    }

    void TearDown() override {
        if (!focused) handleWindowEvent(platform::WindowEvent::focusGained);
        g_ripples = nullptr;
        g_titlePicture = nullptr;
        g_titleCopy = nullptr;
        GameFixture::TearDown();
    }

    bool chance(int percent) { return std::uniform_int_distribution<int>(0, 99)(rng) < percent; }
    int pick(int from, int to) { return std::uniform_int_distribution<int>(from, to)(rng); }
    int32_t anyKey() { return pick(1, 255); }
    int32_t functionKey(int n) { return n == 10 ? key::f10 : key::f1 + n - 1; }

    // --- the keys of one keyboard read, chosen for the screen that reads them

    void script(uint8_t state[256]) {
        const Screen screen = screenOf(handler());
        Keys keys;
        // The later reads of a frame are the wait states of a play frame. A
        // round left there with ESC may still end and be scored in the same
        // frame, so no other screen gets keys then: a round followed by the
        // statistics within one frame then always means a scored round.
        const bool waitState = readsThisFrame++ > 0;
        switch (waitState && screen != Screen::round ? Screen::other : screen) {
        case Screen::menu: keys = menuKeysToPress(); break;
        case Screen::round: keys = roundKeys(); break;
        case Screen::statistics:
            if (chance(20)) keys = {key::space};
            break;
        case Screen::setup: keys = setupKeysToPress(); break;
        case Screen::dialog: keys = dialogKeys(); break;
        case Screen::keyCapture:
            if (chance(30)) keys = {chance(15) ? key::escape : anyKey()};
            break;
        case Screen::nameEdit: keys = nameKeys(); break;
        case Screen::other: break;
        }
        for (int32_t code : keys) state[code] = 0x80;
        // What the handler will see as pressed: down now, up in the last read.
        Keys pressed;
        for (int code = 0; code < 256; ++code)
            if ((state[code] & 0x80) != 0 && (lastRead[code] & 0x80) == 0) pressed.push_back(code);
        std::memcpy(lastRead, state, sizeof lastRead);
        foresee(screen, pressed);
    }

    Keys menuKeysToPress() {
        // Never ESC here: it ends the game, and with it the session.
        if (!chance(25)) return {};
        const int roll = pick(0, 9);
        if (roll < 6) return {key::space};
        if (roll < 8) return {key::returnKey};
        return {key::s};
    }

    Keys roundKeys() {
        Keys keys;
        for (const Player* player : g_players) {
            if (player->active == 0 || player->human == 0) continue;
            if (chance(4)) keys.push_back(player->leftKey);
            if (chance(4)) keys.push_back(player->rightKey);
        }
        if (chance(1)) keys.push_back(key::pause);
        if (chance(1)) keys.push_back(anyKey());
        if (pick(0, 999) < 3) keys.push_back(key::escape);
        return keys;
    }

    // Setup and dialog keys come one action per read, after a read without
    // keys, so the score ledger below knows exactly what the handler does.
    bool quietBefore() const {
        for (uint8_t byte : lastRead)
            if (byte != 0) return false;
        return true;
    }

    Keys setupKeysToPress() {
        if (!quietBefore() || !chance(30)) return {};
        const int roll = pick(0, 99);
        if (roll < 30) return {functionKey(pick(1, 10))};
        if (roll < 40) return {key::leftControl, functionKey(pick(1, 9))};
        if (roll < 50) return {key::leftShift, functionKey(pick(1, 9))};
        if (roll < 53) return {key::leftAlt, key::rightAlt};
        if (roll < 63) return {key::digit1 + pick(0, 8)};
        if (roll < 70) return {g_waitStates < 3 ? key::up : key::down};
        if (roll < 75) return {key::down};
        return {chance(50) ? key::escape : key::returnKey};
    }

    Keys dialogKeys() {
        if (!quietBefore() || !chance(30)) return {};
        static const int32_t actions[] = {key::f1, key::f1, key::f2, key::f3, key::f3, key::f4, key::f5,
                                          key::f6, key::f6, key::f7, key::escape, key::returnKey, key::returnKey};
        return {actions[pick(0, static_cast<int>(std::size(actions)) - 1)]};
    }

    Keys nameKeys() {
        if (!chance(40)) return {};
        const int roll = pick(0, 99);
        if (roll < 60) return {0x10 + pick(0, 9)};  // Q to P
        if (roll < 75) return {key::backspace};
        if (roll < 80) return {key::escape};
        if (roll < 88) return {key::returnKey};
        if (roll < 94) return {key::leftShift, 0x1E + pick(0, 8)};  // A to L, shifted
        return {anyKey()};
    }

    // --- what the keys do to the points, known before the handler runs

    void foresee(Screen screen, const Keys& pressed) {
        auto has = [&](int32_t code) {
            for (int32_t p : pressed)
                if (p == code) return true;
            return false;
        };
        // A round of computer seats alone ends in the frame that starts it.
        if (screen == Screen::menu && has(key::space)) roundStartedThisFrame = true;
        if (screen == Screen::setup && pressed.size() <= 2) {
            for (int n = 1; n <= 10; ++n) {
                if (!has(functionKey(n))) continue;
                if (n <= 9 && has(key::leftControl)) {
                    savedLedgers[n] = ledger;
                    ++saves;
                } else if (n <= 9 && has(key::leftShift)) {
                    // A save game that was never written changes nothing.
                    if (auto it = savedLedgers.find(n); it != savedLedgers.end()) ledger = it->second;
                    ++loads;
                } else {
                    dialogSeat = n - 1;
                    dialogEntryPoints = ledger[dialogSeat];
                }
            }
            if (has(key::leftAlt) && has(key::rightAlt)) ledger.fill(0);
        }
        if (screen == Screen::dialog && pressed.size() == 1) {
            ASSERT_GE(dialogSeat, 0);
            // Cancel puts the seat back as it was when the dialog opened;
            // a seat reset or a scores reset starts it from nothing.
            if (has(key::escape)) ledger[dialogSeat] = dialogEntryPoints;
            if (has(key::f2) || has(key::f7)) ledger[dialogSeat] = 0;
        }
    }

    // --- the invariants, after every frame

    static const uint8_t* rowAt(int32_t y) {
        return g_display->backBuffer + static_cast<size_t>(y) * static_cast<size_t>(g_display->pitch);
    }

    void checkSeats(uint64_t frameNumber, Screen screen) {
        for (int s = 0; s < kSeatCount; ++s) {
            const Player& p = *g_players[s];
            ASSERT_TRUE(std::find(std::begin(kSeatColours), std::end(kSeatColours), p.color) != std::end(kSeatColours))
                << "seat " << s + 1 << " colour " << int(p.color) << " after frame " << frameNumber << " on " << nameOf(screen);
            ASSERT_TRUE(p.leftKey >= 0 && p.leftKey <= 255 && p.rightKey >= 0 && p.rightKey <= 255)
                << "seat " << s + 1 << " keys " << p.leftKey << "/" << p.rightKey << " after frame " << frameNumber;
            ASSERT_LT(strnlen(p.name, sizeof p.name), sizeof p.name) << "seat " << s + 1 << " name unterminated";
            ASSERT_EQ(p.totalScore, ledger[s])
                << "seat " << s + 1 << " points after frame " << frameNumber << " on " << nameOf(screen);
        }
    }

    void checkBackBuffer(uint64_t frameNumber, Screen screen) {
        const Display& d = *g_display;
        for (int32_t y = 0; y < d.height; ++y) {
            const uint8_t* row = rowAt(y);
            for (int32_t x = d.width; x < d.pitch; ++x)
                ASSERT_EQ(row[x], 0) << "padding (" << x << ", " << y << ") after frame " << frameNumber << " on " << nameOf(screen);
        }
        if (screen != Screen::round) return;
        // During play the edge lines of the screen hold nothing: trails and
        // explosions stay inside them.
        for (int32_t x = 0; x < d.width; ++x) {
            ASSERT_EQ(rowAt(0)[x] | rowAt(1)[x] | rowAt(d.height - 1)[x], 0)
                << "top or bottom edge at x " << x << " after frame " << frameNumber;
        }
        for (int32_t y = 0; y < d.height; ++y) {
            const uint8_t* row = rowAt(y);
            ASSERT_EQ(row[0] | row[1] | row[d.width - 1], 0) << "side edge at y " << y << " after frame " << frameNumber;
        }
    }

    void maybeChangeFocus() {
        if (!chance(focused ? 1 : 20)) return;
        focused = !focused;
        handleWindowEvent(focused ? platform::WindowEvent::focusGained : platform::WindowEvent::focusLost);
        ++focusChanges;
    }
};

}  // namespace

TEST_P(SoakTest, RandomKeysOnEveryScreenKeepTheGameWhole) {
    const uint64_t frames = fromEnvironment("BRASK_SOAK_FRAMES", kFramesPerSession);
    for (uint64_t n = 1; n <= frames; ++n) {
        const Screen before = screenOf(handler());
        readsThisFrame = 0;
        roundStartedThisFrame = false;
        frame();
        const Screen after = screenOf(handler());
        ASSERT_NE(after, Screen::other) << "an unknown key handler after frame " << n;
        ASSERT_EQ(g_running.load(), 1) << "the game ended after frame " << n;
        if ((before == Screen::round || roundStartedThisFrame) && after == Screen::statistics) {
            // The round was scored: what the table shows is what it added.
            for (int s = 0; s < kSeatCount; ++s)
                if (g_players[s]->active != 0) ledger[s] = wrapAdd(ledger[s], g_players[s]->roundScore);
            ++scoredRounds;
        }
        ++framesOn[after];
        checkSeats(n, after);
        checkBackBuffer(n, after);
        if (HasFatalFailure()) return;
        maybeChangeFocus();
    }

    // The session went everywhere it was meant to.
    for (Screen screen : {Screen::menu, Screen::round, Screen::statistics, Screen::setup, Screen::dialog,
                          Screen::keyCapture, Screen::nameEdit}) {
        EXPECT_GT(framesOn[screen], frames / 1000) << nameOf(screen);
    }
    EXPECT_GT(scoredRounds, frames / 5000);
    EXPECT_GT(saves, 0u);
    EXPECT_GT(loads, 0u);
    EXPECT_GT(focusChanges, 0u);
    std::printf("soak session %u: %llu frames, %llu scored rounds, %llu saves, %llu loads, %llu focus changes\n", GetParam(),
                static_cast<unsigned long long>(frames), static_cast<unsigned long long>(scoredRounds),
                static_cast<unsigned long long>(saves), static_cast<unsigned long long>(loads),
                static_cast<unsigned long long>(focusChanges));
}

INSTANTIATE_TEST_SUITE_P(Sessions, SoakTest, ::testing::Values(20261220u, 1u, 77u, 4000000007u));
