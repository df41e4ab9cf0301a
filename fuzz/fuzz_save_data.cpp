// The data path of a save file, without the screens: the file loaded as the
// setup screen loads it (whole or not at all), the names and key names the
// screens show, a round set up with the loaded roster and its first moves on
// a fixed arena (a computer decision per seat, the turns of the loaded keys,
// the hits), and the scoring. Nothing is presented and no text is drawn, so
// an input costs microseconds, not frames.
//
// The input's first 1480 bytes are save game 1 (a shorter input is a short
// file, which must load nothing); each byte after them is one poll with that
// scan code pressed (up to 32).
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "effects/explosion.h"
#include "effects/random.h"
#include "fuzz_support.h"
#include "game/counts.h"
#include "game/play_control.h"
#include "game/player.h"
#include "game/record_image.h"
#include "game/roster.h"
#include "game/round.h"
#include "game/save_game.h"
#include "input/key_names.h"
#include "input/key_state.h"
#include "platform/headless/headless.h"
#include "video/arena.h"
#include "video/display.h"

namespace {

constexpr size_t kSaveBytes = kSeatCount * kRecordImageSize;
constexpr int32_t kPitch = 832;
// One move: a decision per computer seat at its start point, and a crash for
// a seat that goes straight on into the obstacle before it.
constexpr int kMoves = 1;
// Key polls after the file; more would only repeat the same turns.
constexpr size_t kMaxPolls = 32;
// What the moves can change around a start point: the trail (speed 2), the
// hole of an explosion (radius 16) and its first particles.
constexpr int32_t kTouchedRadius = 16 + 2 * kMoves + 4;

using Image = std::array<uint8_t, kRecordImageSize>;

std::vector<uint8_t> g_arena;  // the fixed field every input starts from
uint64_t g_inputs = 0;

Image imageOf(const Player& player) {
    Image image;
    writeRecordImage(player, image.data());
    return image;
}

std::array<Image, kSeatCount> rosterImages() {
    std::array<Image, kSeatCount> images;
    for (int seat = 0; seat < kSeatCount; ++seat) images[static_cast<size_t>(seat)] = imageOf(*g_players[seat]);
    return images;
}

// The file the game loads, rewritten in place for every input: opening and
// closing it each time would cost more than the load itself.
int g_saveFile = -1;
size_t g_saveFileSize = 0;

void writeSaveFile(const uint8_t* data, size_t size) {
    fuzz::check(pwrite(g_saveFile, data, size, 0) == static_cast<ssize_t>(size), "save file written");
    if (size != g_saveFileSize) fuzz::check(ftruncate(g_saveFile, static_cast<off_t>(size)) == 0, "save file cut");
    g_saveFileSize = size;
}

uint8_t* rowAt(int32_t y) { return g_display->backBuffer + static_cast<size_t>(y) * static_cast<size_t>(kPitch); }

// The wall, a few trails across the field, and an obstacle right in front
// of seats 1 and 4, so going straight on crashes at once.
void drawFixedArena() {
    drawEmptyArena();
    const struct {
        int32_t x, y, direction, count;
    } trails[] = {{100, 120, 1, 500}, {400, 200, 2, 300}, {700, 300, 3, 250}, {250, 450, 0, 200},
                  {600, 520, 1, 120}, {153, 60, 2, 20},  {647, 150, 2, 20}};
    for (const auto& t : trails) {
        int32_t head[2] = {t.x, t.y};
        g_display->drawTrail(head, t.direction, 253, t.count);
    }
    g_arena.assign(g_display->backBuffer, g_display->backBuffer + static_cast<size_t>(kPitch) * 600);
}

// Puts back what the moves of a round changed: the rows round each pair of
// start points, wide enough for any move and explosion of kMoves frames.
void restoreArenaAroundStarts() {
    for (int32_t pairRow = 0; pairRow < kSeatCount / 2; ++pairRow) {
        const int32_t y = 70 + 90 * pairRow;
        const size_t start = static_cast<size_t>(y - kTouchedRadius) * kPitch + 150 - kTouchedRadius;
        const size_t end = static_cast<size_t>(y + kTouchedRadius) * kPitch + 650 + kTouchedRadius + 1;
        std::memcpy(g_display->backBuffer + start, g_arena.data() + start, end - start);
    }
}

// A loaded record is the file's record image, apart from what the game keeps
// for itself: the run-time slots, the padding and the name's last byte. The
// level and steering bytes (94, 95) come from the file like the rest.
void checkLoadedRecord(const Player& player, const uint8_t* file) {
    Image expected;
    std::memcpy(expected.data(), file, kRecordImageSize);
    for (size_t i = 0; i < 8; ++i) expected[i] = 0;
    expected[27] = 0;
    for (size_t i = 120; i < 124; ++i) expected[i] = 0;
    for (size_t i = 0; i < 4; ++i) expected[128 + i] = static_cast<uint8_t>(static_cast<uint32_t>(kPitch) >> (8 * i));
    fuzz::check(imageOf(player) == expected, "a loaded seat holds its record from the file");
}

// What the setup screen and the dialog show of a seat: the name ends inside
// its field, each key has a short name.
void checkNames(const Player& player) {
    fuzz::check(strnlen(player.name, sizeof player.name) < sizeof player.name, "name terminated");
    for (int32_t key : {player.leftKey, player.rightKey}) {
        const char* name = g_keyNames.nameOf(key);
        fuzz::check(name != nullptr && strnlen(name, 32) < 32, "every key has a short name");
    }
}

// Both turn counters move in opposite senses, so their sum never changes.
std::array<uint32_t, kSeatCount> turnSums() {
    std::array<uint32_t, kSeatCount> sums;
    for (int seat = 0; seat < kSeatCount; ++seat)
        sums[static_cast<size_t>(seat)] =
            static_cast<uint32_t>(g_players[seat]->rightTurns) + static_cast<uint32_t>(g_players[seat]->leftTurns);
    return sums;
}

// One poll per byte, with that scan code newly down.
void pressKeys(const uint8_t* keys, size_t count) {
    const auto before = turnSums();
    static KeyState state{};
    for (size_t i = 0; i < count; ++i) {
        state.pressed[keys[i]] = state.held[keys[i]] = 0x80;
        turnSeats(state);
        state.pressed[keys[i]] = state.held[keys[i]] = 0;
    }
    fuzz::check(turnSums() == before, "turns keep the sum of the turn counters");
}

void checkScoring() {
    std::array<int32_t, kSeatCount> totals;
    for (int seat = 0; seat < kSeatCount; ++seat) totals[static_cast<size_t>(seat)] = g_players[seat]->totalScore;
    scoreRound();
    for (int seat = 0; seat < kSeatCount; ++seat) {
        const Player& p = *g_players[seat];
        const int32_t before = totals[static_cast<size_t>(seat)];
        fuzz::check(p.totalScore == (p.active != 0 ? addToCount(before, p.roundScore) : before),
                    "a scored round adds its points to the active seats only");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::enterScratchFolder("save_data");
    headless::reset();
    headless::setBackBufferPitch(kPitch);
    g_display = new Display;
    g_display->setUp(800, 600, 1);
    fuzz::check(g_display->ready == 1 && g_display->pitch == kPitch, "headless display set up");
    drawFixedArena();
    createRoster();
    g_saveFile = open("save1.dat", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    fuzz::check(g_saveFile >= 0, "save file made");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (Explosion*& explosion : g_explosions) {
        delete explosion;
        explosion = nullptr;
    }
    g_random.seed(1);
    g_explosionSeed = 1;
    g_speed = 2;

    // A file of any other length than ten records loads nothing at all; a
    // whole one replaces everything a seat holds but the run-time slots, so
    // no input depends on the one before.
    const size_t fileSize = size < kSaveBytes ? size : kSaveBytes;
    writeSaveFile(data, fileSize);
    if (fileSize != kSaveBytes) {
        const auto before = rosterImages();
        fuzz::check(loadGame(1) == SaveOutcome::notASaveGame && rosterImages() == before, "a short file loads nothing");
        return 0;
    }
    fuzz::check(loadGame(1) == SaveOutcome::done, "a whole save game loads");
    for (int seat = 0; seat < kSeatCount; ++seat) {
        checkLoadedRecord(*g_players[seat], data + static_cast<size_t>(seat) * kRecordImageSize);
        checkNames(*g_players[seat]);
    }

    // A decision per seat from wherever the file put its cycle; looking at
    // the field never changes it (compared now and then: the whole field
    // costs more than the decisions).
    for (Player* player : g_players) player->think();
    const bool compareField = (++g_inputs & 63) == 0;
    fuzz::check(!compareField || std::memcmp(rowAt(0), g_arena.data(), g_arena.size()) == 0,
                "deciding never paints the field");

    // The round with the loaded roster: start points, the keys, two moves.
    setUpRoundSeats();
    pressKeys(data + kSaveBytes, size - kSaveBytes < kMaxPolls ? size - kSaveBytes : kMaxPolls);
    for (int move = 0; move < kMoves; ++move) moveSeats();
    restoreArenaAroundStarts();
    fuzz::check(!compareField || std::memcmp(rowAt(0), g_arena.data(), g_arena.size()) == 0,
                "the moves changed nothing far from the start points");
    checkScoring();
    return 0;
}
