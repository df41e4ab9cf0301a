/*
 * Plays a recorded round again in memory and compares how it ends with the outcome stored in the
 * replay. checkReplay loads the file into a ReplayRun, then CheckGame points the global display,
 * keyboard, seats and explosions at objects of its own, so the ordinary game code runs on them
 * unchanged. The table and the comparison are made while those globals are still swapped;
 * CheckGame's destructor puts the earlier ones back on every return after that point.
 */
#include "app/replay_check.h"

#include <cinttypes>
#include <memory>
#include <new>
#include <vector>

#include "app/data_files.h"
#include "effects/explosion.h"
#include "game/play_control.h"
#include "game/player.h"
#include "game/round.h"
#include "game/round_recorder.h"
#include "input/keyboard.h"
#include "platform/file_places.h"
#include "screens/replay_run.h"
#include "video/display.h"

namespace {

constexpr int32_t kWidth = 800;
constexpr int32_t kHeight = 600;

const char* yesNo(int32_t flag) { return flag != 0 ? "YES" : "NO"; }

// Inactive seats are left out. Survived is YES for a seat that escaped even if its alive flag is
// 0, and names are cut to eleven characters to keep the columns aligned.
void printTable(std::FILE* out) {
    std::fputs("Name        Survived  Escaped   Score  Victories  Games  Escapes   Total Score\n", out);
    for (const Player* player : g_players) {
        if (player->active == 0) continue;
        std::fprintf(out, "%-11.11s      %3.3s      %3.3s  %6d  %9d  %5d  %7d  %12d\n", player->name,
                     yesNo(player->alive | player->escaped), yesNo(player->escaped), player->roundScore,
                     player->victories, player->games, player->escapes, player->totalScore);
    }
}

// The first difference between the recorded and the replayed outcome, or nullptr.
const char* difference(const ReplayOutcome& recorded, const ReplayOutcome& replayed) {
    // The seats come first and the field hash last, so a mismatch is named by its most concrete
    // sign; later differences go unreported.
    for (int seat = 0; seat < kSeatCount; ++seat) {
        if (recorded.alive[seat] != replayed.alive[seat]) return "a seat's survival";
        if (recorded.escaped[seat] != replayed.escaped[seat]) return "a seat's escape";
        if (recorded.roundScore[seat] != replayed.roundScore[seat]) return "a seat's round score";
    }
    if (recorded.playFrames != replayed.playFrames) return "the number of play frames";
    if (recorded.fieldHash != replayed.fieldHash) return "the field hash";
    return nullptr;
}

// The game objects of one check, in memory only. The globals point at them
// while it runs; whatever they pointed at before is put back after.
struct CheckGame {
    // Declared before display and seats, which hold pointers into it: members are destroyed in
    // reverse order, so the pixels outlive both.
    std::vector<uint8_t> field = std::vector<uint8_t>(static_cast<size_t>(kWidth) * kHeight, 0);
    Display display;
    Keyboard keyboard;
    std::unique_ptr<Player> seats[kSeatCount];
    Display* previousDisplay = g_display;
    Keyboard* previousKeyboard = g_keyboard;
    Player* previousSeats[kSeatCount] = {};
    Explosion* previousExplosions[kSeatCount] = {};

    bool make() {
        display.backBuffer = field.data();
        // At one byte a pixel the pitch equals the width: the pixel at x 10, y 2 is byte 2 * 800 +
        // 10 = 1610 of the field.
        display.pitch = kWidth;
        display.width = kWidth;
        display.height = kHeight;
        display.bytesPerPixel = 1;
        display.ready = 1;
        // The game's own palette, as the round was played with: which seat
        // colours are too dark to draw depends on it.
        display.palette = loadPalette(dataFilePath(kTitlePictureFile).text);
        // The seats are all allocated before any global is changed, so running out of memory here
        // leaves the globals as they were.
        for (auto& seat : seats) {
            seat.reset(new (std::nothrow) Player(field.data(), kWidth, 4));
            if (seat == nullptr) return false;
        }
        g_display = &display;
        g_keyboard = &keyboard;
        for (int seat = 0; seat < kSeatCount; ++seat) {
            previousSeats[seat] = g_players[seat];
            g_players[seat] = seats[seat].get();
            previousExplosions[seat] = g_explosions[seat];
            // Cleared so that the round starts without the earlier explosions, which are kept
            // aside and must not be deleted with the round's own.
            g_explosions[seat] = nullptr;
        }
        return true;
    }
    ~CheckGame() {
        g_display = previousDisplay;
        g_keyboard = previousKeyboard;
        for (int seat = 0; seat < kSeatCount; ++seat) {
            // Skips seats that make never installed: after a failed make g_players and
            // g_explosions still hold the earlier objects, and the delete below would destroy one
            // of those.
            if (seats[seat] == nullptr || g_players[seat] != seats[seat].get()) continue;
            g_players[seat] = previousSeats[seat];
            delete g_explosions[seat];
            g_explosions[seat] = previousExplosions[seat];
        }
        // The vector owns this memory, so the display lets go of it before its own destructor
        // runs.
        display.backBuffer = nullptr;
    }
};

}  // namespace

int checkReplay(const char* fileName, std::FILE* out, std::FILE* errors) {
    std::unique_ptr<ReplayRun> run(new (std::nothrow) ReplayRun);
    if (run == nullptr) {
        std::fprintf(errors, "brask: %s: out of memory\n", fileName);
        return kReplayInvalid;
    }
    // Loading comes before CheckGame is built, so a bad file returns without the globals having
    // been swapped.
    if (const char* reason = run->load(fileName); reason != nullptr) {
        std::fprintf(errors, "brask: %s: not a valid replay: %s\n", fileName, reason);
        return kReplayInvalid;
    }
    CheckGame game;
    if (!game.make()) {
        std::fprintf(errors, "brask: %s: out of memory\n", fileName);
        return kReplayInvalid;
    }
    run->start();
    run->playToEnd();
    const ReplayOutcome replayed = run->outcome();

    // Reads g_players, which point at the check's seats only until game goes out of scope.
    printTable(out);
    std::fprintf(out, "frames %" PRIu32 ", play frames %" PRIu32 ", field hash %016" PRIx64 "\n", run->frames,
                 replayed.playFrames, replayed.fieldHash);
    if (const char* what = difference(run->replay.outcome, replayed); what != nullptr) {
        std::fprintf(out, "the replayed round differs from the recorded one: %s\n", what);
        return kReplayDiffers;
    }
    std::fputs("the replayed round ends as recorded\n", out);
    return kReplayMatches;
}
