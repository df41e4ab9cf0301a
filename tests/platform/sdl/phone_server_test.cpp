// The real phone server on loopback: what it serves and refuses, a phone
// joining and steering through a real socket, and a crowd of bogus
// connections against a round while two phones keep steering.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/frame_thread.h"
#include "game/phone_seats.h"
#include "game/phone_switch.h"
#include "game/play_control.h"
#include "game/player.h"
#include "game/roster.h"
#include "input/keyboard.h"
#include "platform/phones.h"
#include "screens/main_menu.h"
#include "screens/round_screen.h"
#include "screens/setup_screen.h"
#include "sdl_test_window.h"
#include "support/headless_game.h"
#include "support/temp_dir.h"
#include "support/ws_client.h"
#include "video/display.h"

#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

class SdlPhoneServerTest : public SdlWindowTest {
protected:
    TempDir folder;
    FrameState state;

    void SetUp() override {
        SdlWindowTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(folder.ok());
        g_keyboard = new Keyboard;
        g_keyboard->setUp();
        g_display = new Display;
        g_display->setUp(800, 600, 1);
        ASSERT_EQ(g_display->ready, 1);
        g_pacingEvent = platform::eventCreate();
        createRoster();
        g_running.store(1);
        // A port of this run's own, so tests running beside it do not meet.
        g_phonesPort = 20000 + static_cast<int32_t>(getpid() % 20000);
        ASSERT_TRUE(phonesOn());
        port = platform::phoneServerPort();
        host = "127.0.0.1:" + std::to_string(port);
        origin = "http://" + host;
        showSetup();
    }
    void TearDown() override {
        phonesOff();
        g_phonesPort = kDefaultPhonesPort;
        releaseGameObjects();
        platform::eventDestroy(g_pacingEvent);
        g_pacingEvent = nullptr;
        delete g_display;
        g_display = nullptr;
        delete g_keyboard;
        g_keyboard = nullptr;
        SdlWindowTest::TearDown();
    }

    // Frames until the test holds or about two seconds went by.
    template <typename Test>
    bool framesUntil(Test test) {
        for (int frame = 0; frame < 120; ++frame) {
            if (test()) return true;
            runFrame(state);
        }
        return test();
    }
    // A phone's page joining: the upgrade, hello with the code, the welcome.
    std::unique_ptr<ws::Client> joinedPhone() {
        auto phone = std::make_unique<ws::Client>();
        EXPECT_TRUE(phone->open(port, origin, host));
        EXPECT_TRUE(phone->say(std::string("j") + g_joinCode));
        std::string welcome;
        framesUntil([&] { return !(welcome = phone->next(5)).empty(); });
        EXPECT_EQ(welcome.substr(0, 1), "w") << welcome;
        return phone;
    }

    int port = 0;
    std::string host;
    std::string origin;
};

TEST_F(SdlPhoneServerTest, ServesThePageItsFilesAndNothingElse) {
    std::string body;
    EXPECT_EQ(ws::httpGet(port, "/", host, &body), 200);
    EXPECT_NE(body.find("phone.js"), std::string::npos);
    EXPECT_EQ(ws::httpGet(port, "/phone.js", host, &body), 200);
    EXPECT_NE(body.find("WebSocket"), std::string::npos);
    EXPECT_EQ(ws::httpGet(port, "/phone.css", host), 200);
    for (const char* path : {"/index.html", "/../../etc/passwd", "/favicon.ico", "/ws", "/phone.js/", "/x/phone.js"})
        EXPECT_EQ(ws::httpGet(port, path, host), 404) << path;
    // A name the game does not go by (a rebound one) gets nothing.
    EXPECT_EQ(ws::httpGet(port, "/", "evil.example:" + std::to_string(port)), 404);
}

TEST_F(SdlPhoneServerTest, AJoinedPhoneSteersThroughTheKeyboardPoll) {
    auto phone = joinedPhone();
    ASSERT_EQ(g_phones[0].seat, 2);
    ASSERT_TRUE(phone->say("dL"));
    ASSERT_TRUE(phone->say("uL"));
    const int32_t left = phoneLeftCode(1);
    EXPECT_TRUE(framesUntil([&] { return isPressed(g_keyboard->keys, left); }));
    // Told its seat: number 3, waiting, no points.
    std::string seat;
    framesUntil([&] { return !(seat = phone->next(5)).empty(); });
    EXPECT_EQ(seat.substr(0, 7), "s3|w|0|") << seat;
}

TEST_F(SdlPhoneServerTest, RefusesWhatNoPageOfItsOwnWouldSend) {
    struct Case {
        const char* what;
        std::string origin;
        std::string first;  // raw bytes after the upgrade
        bool upgrades;
        int closeCode;      // expected close status, -1: any close
    };
    const std::string code = std::string("j") + g_joinCode;
    const std::string wrong = std::string("j") + (g_joinCode[0] == '1' ? "2" : "1") + (g_joinCode + 1);
    const Case cases[] = {
        {"no Origin", "", "", false, -1},
        {"another site's Origin", "http://evil.example", "", false, -1},
        {"a wrong code", origin, ws::frame(wrong), true, 4001},
        {"a press before hello", origin, ws::frame("dL"), true, 4001},
        {"a binary frame", origin, ws::frame(code, 2), true, -1},
        {"a frame cut in two", origin, ws::frame(code, 1, false), true, -1},
        {"a frame too long", origin, ws::frame(code + std::string(80, ' ')), true, -1},
    };
    for (const Case& c : cases) {
        ws::Client client;
        EXPECT_EQ(client.open(port, c.origin, host), c.upgrades) << c.what;
        if (!c.upgrades) continue;
        ASSERT_TRUE(client.sendRaw(c.first)) << c.what;
        client.next(2000);
        EXPECT_TRUE(client.closed) << c.what;
        if (c.closeCode >= 0) {
            EXPECT_EQ(client.closeCode, c.closeCode) << c.what;
        }
    }
    // None of them reached the game.
    runFrame(state);
    for (const PhoneRecord& record : g_phones) EXPECT_FALSE(record.known);
}

TEST_F(SdlPhoneServerTest, TwoHundredBogusConnectionsLeaveARoundAndItsPhonesAlone) {
    auto first = joinedPhone();
    auto second = joinedPhone();
    showMainMenu();
    runFrame(state);
    startRound();
    ASSERT_EQ(g_keyboard->keyHandler.load(), playKeys);

    // The crowd: wrong codes, garbage before and after the upgrade, floods
    // of presses and of oversized frames, and connections that say half a
    // request and then nothing.
    constexpr int kBogus = 200;
    std::atomic<int> refused{0};
    std::vector<int> silent;
    std::thread crowd([&] {
        for (int n = 0; n < kBogus; ++n) {
            ws::Client client;
            switch (n % 5) {
            case 0:
                if (client.open(port, origin, host)) client.say("j000000");
                break;
            case 1: {
                const int fd = ws::connectLoopback(port);
                ws::sendAll(fd, std::string(300, '\x17') + "\r\n\r\n");
                if (ws::closedWithin(fd, 2000)) ++refused;
                close(fd);
                continue;
            }
            case 2:
                if (client.open(port, origin, host))
                    for (int i = 0; i < 200 && client.say("dL"); ++i) {
                    }
                break;
            case 3:
                if (client.open(port, origin, host)) client.sendRaw(ws::frame(std::string(4000, 'n')));
                break;
            default: {
                const int fd = ws::connectLoopback(port);
                ws::sendAll(fd, "GET / HTTP/1.1\r\nHost: ");
                silent.push_back(fd);
                continue;
            }
            }
            client.next(2000);
            if (client.closed) ++refused;
        }
    });

    // Meanwhile the round goes on, and the two phones tap left every few frames.
    // Left and right in turn, so each climbs a staircase instead of
    // closing a square on itself.
    int turns[2] = {0, 0};
    double longestMs = 0;
    auto last = Clock::now();
    for (int frame = 0; frame < 240 && g_keyboard->keyHandler.load() == playKeys; ++frame) {
        if (frame % 12 == 0) {
            const char* side = frame % 24 == 0 ? "L" : "R";
            for (ws::Client* phone : {first.get(), second.get()}) {
                phone->say(std::string("d") + side);
                phone->say(std::string("u") + side);
            }
        }
        const int32_t before[2] = {g_players[2]->direction, g_players[3]->direction};
        runFrame(state);
        for (int i = 0; i < 2; ++i) turns[i] += before[i] != g_players[2 + i]->direction ? 1 : 0;
        const auto now = Clock::now();
        longestMs = std::max(longestMs, std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
    }
    crowd.join();
    // What a measurement reads; the pace itself is judged by the measuring
    // script, not here.
    std::printf("longest frame under the crowd: %.1f ms\n", longestMs);
    EXPECT_EQ(refused.load(), kBogus / 5 * 4);
    // Both phones steered all along, until their cycles went out.
    EXPECT_GE(turns[0], 3);
    EXPECT_GE(turns[1], 3);
    // The half-requests are closed once their time is up.
    for (int fd : silent) {
        EXPECT_TRUE(ws::closedWithin(fd, 8000));
        close(fd);
    }
    for (const PhoneRecord& record : g_phones) EXPECT_TRUE(!record.known || record.connection != 0);
}

}  // namespace
