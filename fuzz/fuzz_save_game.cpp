// A save file is whatever a friend hands over. The input's first 1480 bytes
// are save game 1; it is loaded on the setup screen, the statistics screen is
// drawn from it, and a round is played with the loaded roster for a few
// hundred frames, up to the main menu. Bytes after the record images are
// keys, one scan code per keyboard read, so the loaded turn keys and the
// screens after the round are reached as well.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/frame_thread.h"
#include "effects/explosion.h"
#include "effects/random.h"
#include "fuzz_support.h"
#include "game/play_control.h"
#include "game/player.h"
#include "game/round.h"
#include "game/record_image.h"
#include "game/roster.h"
#include "game/save_game.h"
#include "input/key_state.h"
#include "input/keyboard.h"
#include "platform/headless/headless.h"
#include "screens/main_menu.h"
#include "screens/player_setup.h"
#include "screens/round_screen.h"
#include "screens/setup_screen.h"
#include "screens/statistics.h"
#include "video/display.h"

namespace {

constexpr size_t kSaveBytes = kSeatCount * kRecordImageSize;
constexpr int kRoundFrames = 300;
// Wider than the mode, so a write past a row's last pixel shows as a non-zero
// byte in the padding instead of vanishing into the next row.
constexpr int32_t kPitch = 832;

std::vector<uint8_t> g_keyBytes;
uint64_t g_firstRead = 0;

void setUpDevices() {
    headless::reset();
    headless::setBackBufferPitch(kPitch);
    g_keyboard = new Keyboard;
    g_keyboard->setUp();
    g_display = new Display;
    g_display->setUp(800, 600, 1);
    fuzz::check(g_display->ready == 1 && g_keyboard->lastResult == platform::kOk, "headless devices set up");
    g_pacingEvent = platform::eventCreate();
    headless::setKeyScript([](uint64_t read, uint8_t state[256]) {
        const uint64_t index = read - g_firstRead;
        if (index >= g_keyBytes.size()) return;
        const uint8_t code = g_keyBytes[index];
        // ESC on the main menu ends the game; here it would only end the run.
        if (code == 0 || (code == key::escape && g_keyboard->keyHandler.load() == menuKeys)) return;
        state[code] = 0x80;
    });
}

// Every input starts from the same game: a fresh roster, the default
// settings, a fixed seed, no save games but the one under test.
void resetGame() {
    for (Explosion*& explosion : g_explosions) {
        delete explosion;
        explosion = nullptr;
    }
    g_running.store(1);
    g_playEnabled.store(0);
    g_waitStates = 0;
    g_speed = 2;
    g_screen = 0;
    g_random.seed(1);
    g_explosionSeed = 1;
    createRoster();
    resetKeyReservations();
    g_display->clear();
    for (int number = 2; number <= 9; ++number) {
        char name[16];
        std::snprintf(name, sizeof name, "save%d.dat", number);
        std::remove(name);
    }
}

const uint8_t* rowAt(int32_t y) {
    return g_display->backBuffer + static_cast<size_t>(y) * static_cast<size_t>(g_display->pitch);
}

// A seat may hold any values the file brought, but its name must still end
// inside its field, and nothing drawn may reach the bytes past the mode's
// width.
void checkSeatsAndPadding() {
    for (const Player* player : g_players) fuzz::check(strnlen(player->name, sizeof player->name) < sizeof player->name, "name terminated");
    const Display& display = *g_display;
    const size_t padding = static_cast<size_t>(display.pitch - display.width);
    for (int32_t y = 0; y < display.height; ++y) fuzz::check(fuzz::allZero(rowAt(y) + display.width, padding), "padding past the row untouched");
}

// During play nothing is drawn on the edge lines of the screen.
void checkArenaEdges() {
    const Display& display = *g_display;
    const size_t width = static_cast<size_t>(display.width);
    fuzz::check(fuzz::allZero(rowAt(0), width) && fuzz::allZero(rowAt(1), width) && fuzz::allZero(rowAt(display.height - 1), width),
          "top and bottom edge lines free");
    for (int32_t y = 0; y < display.height; ++y) {
        const uint8_t* row = rowAt(y);
        fuzz::check((row[0] | row[1] | row[display.width - 1]) == 0, "left and right edge lines free");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::enterScratchFolder("save");
    setUpDevices();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    resetGame();
    const size_t saveSize = size < kSaveBytes ? size : kSaveBytes;
    if (!fuzz::writeFile("save1.dat", data, saveSize)) std::abort();
    g_keyBytes.assign(data + saveSize, data + size);
    g_firstRead = headless::keyboardReads();

    // The setup screen's load: Shift+F1, then the screen drawn again.
    loadGame(1);
    showSetup();
    checkSeatsAndPadding();
    showStatistics();
    checkSeatsAndPadding();

    startRound();
    FrameState state;
    for (int frame = 0; frame < kRoundFrames; ++frame) {
        // The main menu's frames redraw the title picture, fuzz_bmp's ground;
        // here they would only slow every input down.
        if (g_screen == 1) break;
        runFrame(state);
        checkSeatsAndPadding();
        if (g_keyboard->keyHandler.load() == playKeys) checkArenaEdges();
    }
    return 0;
}
