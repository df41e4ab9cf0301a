// Writes the seed corpora of the fuzz targets, all made by the game's own
// code: save games written by saveGame (a fresh roster, and one after rounds
// of computer seats), a frame the headless screen saved as a BMP, small BMP
// and WAV files of every kind the readers accept, and the data files the
// build generated (title picture, palette, closing sound) where they exist,
// the regression rounds' replays, history lines written by the game's own
// encoder, and one network message of each kind.
//
//   brask_fuzz_seeds OUTPUT_FOLDER [DATA_FOLDER]
//
// OUTPUT_FOLDER gets palette/, bmp/, save/, wav/, replay/, history/, phone/ and net/.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/frame_thread.h"
#include "effects/explosion.h"
#include "effects/random.h"
#include "game/play_control.h"
#include "game/player.h"
#include "game/roster.h"
#include "game/save_game.h"
#include "input/keyboard.h"
#include "net/frame_feed.h"
#include "net/messages.h"
#include "platform/history_json.h"
#include "platform/headless/headless.h"
#include "screens/main_menu.h"
#include "screens/player_setup.h"
#include "screens/round_screen.h"
#include "screens/setup_screen.h"
#include "support/bmp_file.h"
#include "support/headless_game.h"
#include "support/replay_rounds.h"
#include "support/temp_dir.h"
#include "support/wav_bytes.h"
#include "video/display.h"

namespace fs = std::filesystem;

namespace {

bool g_failed = false;

void put(const fs::path& file, const std::vector<uint8_t>& bytes) {
    writeFileBytes(file, bytes);
    std::error_code error;
    if (fs::file_size(file, error) != bytes.size() || error) {
        std::fprintf(stderr, "brask_fuzz_seeds: could not write %s\n", file.c_str());
        g_failed = true;
    }
}

void copyIfThere(const fs::path& from, const fs::path& to) {
    std::error_code error;
    if (fs::is_regular_file(from, error)) fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
}

// A colour table of n entries that differ from one another.
std::vector<BmpColour> colours(int n) {
    std::vector<BmpColour> table;
    for (int i = 0; i < n; ++i)
        table.push_back({static_cast<uint8_t>(i * 37), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 11)});
    return table;
}

// Rows padded to four bytes; bits per pixel 1, 4, 8, 24 or 32.
std::vector<uint8_t> pixelRows(int32_t width, int32_t height, int bits) {
    const size_t rowBytes = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
    std::vector<uint8_t> data(rowBytes * static_cast<size_t>(height));
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 29 + 7);
    return data;
}

void writePictureSeeds(const fs::path& folder) {
    struct Kind {
        const char* name;
        uint16_t bits;
        uint32_t compression;
        int tableSize;
    };
    const Kind plain[] = {
        {"mono.bmp", 1, 0, 2}, {"nibbles.bmp", 4, 0, 16}, {"indexed.bmp", 8, 0, 256},
        {"truecolour.bmp", 24, 0, 0}, {"truecolour32.bmp", 32, 0, 0},
    };
    for (const Kind& kind : plain) {
        BmpLayout layout;
        layout.width = 13;
        layout.height = 7;
        layout.bitCount = kind.bits;
        layout.colours = colours(kind.tableSize);
        layout.pixelData = pixelRows(layout.width, layout.height, kind.bits);
        put(folder / kind.name, buildBmp(layout));
    }

    // Run-length files: runs, a literal run, a delta, line ends, the end.
    BmpLayout rle8;
    rle8.width = 16;
    rle8.height = 4;
    rle8.bitCount = 8;
    rle8.compression = 1;
    rle8.colours = colours(256);
    rle8.pixelData = {5, 1, 0, 3, 9, 8, 7, 0, 8, 2, 0, 0, 0, 2, 3, 1, 4, 200, 0, 0, 16, 33, 0, 1};
    put(folder / "runs8.bmp", buildBmp(rle8));

    BmpLayout rle4 = rle8;
    rle4.bitCount = 4;
    rle4.compression = 2;
    rle4.colours = colours(16);
    rle4.pixelData = {6, 0x12, 0, 5, 0x34, 0x56, 0x70, 0, 0, 0, 0, 2, 1, 1, 9, 0xAB, 0, 0, 16, 0xCD, 0, 1};
    put(folder / "runs4.bmp", buildBmp(rle4));

    BmpLayout topDown;
    topDown.width = 5;
    topDown.height = -3;
    topDown.colours = colours(4);
    topDown.colorsUsed = 4;
    topDown.pixelData = pixelRows(5, 3, 8);
    put(folder / "topdown.bmp", buildBmp(topDown));

    BmpLayout core;
    core.width = 6;
    core.height = 2;
    core.infoSize = 12;
    core.colours = colours(256);
    core.pixelData = pixelRows(6, 2, 8);
    put(folder / "core.bmp", buildBmp(core));

    BmpLayout fields;
    fields.width = 4;
    fields.height = 2;
    fields.bitCount = 16;
    fields.compression = 3;
    fields.masks = {0xF800, 0x07E0, 0x001F};
    fields.pixelData = pixelRows(4, 2, 16);
    put(folder / "fields16.bmp", buildBmp(fields));
}

void writeSoundSeeds(const fs::path& folder) {
    WavLayout mono;
    put(folder / "mono8.wav", wavFile(mono, countingSamples(64)));
    WavLayout stereo;
    stereo.channels = 2;
    stereo.bitsPerSample = 16;
    stereo.sampleRate = 22050;
    put(folder / "stereo16.wav", wavFile(stereo, countingSamples(128)));
    // A chunk the reader must step over before the sound.
    std::vector<uint8_t> chunks;
    appendChunk(chunks, "LIST", {'I', 'N', 'F', 'O', 1, 2, 3});
    appendChunk(chunks, "fmt ", fmtChunkBody(mono));
    appendChunk(chunks, "data", countingSamples(33));
    put(folder / "listed.wav", riffFile(chunks));
}

// The devices on the headless platform, a fresh roster and the main menu.
void startGame() {
    startHeadlessGame();
    resetKeyReservations();
    g_random.seed(20261220);
    showMainMenu();
}

void stopGame() {
    headless::setKeyScript(nullptr);
    stopHeadlessGame();
}

// Save games: the fresh roster; then rounds of eight computer seats with
// names, colours and keys changed, saved once they are scored.
void writeSaveSeeds(const fs::path& folder) {
    startGame();
    {
        TempDir scratch;
        saveGame(1);
        put(folder / "fresh.dat", readFileBytes(scratch.path() / "save1.dat"));

        for (int seat = 0; seat < 8; ++seat) {
            Player& player = *g_players[seat];
            player.active = 1;
            player.human = seat < 2 ? 1 : 0;
            player.color = static_cast<uint8_t>(250 + seat % 5);
            std::snprintf(player.name, sizeof player.name, "Seed %d", seat);
        }
        g_players[9]->leftKey = 0x1E;
        g_players[9]->rightKey = 0x20;
        FrameState state;
        for (int round = 0; round < 3; ++round) {
            startRound();
            for (int frame = 0; frame < 3000 && g_keyboard->keyHandler.load() == playKeys; ++frame) runFrame(state);
            showSetup();
            saveGame(2 + round);
            put(folder / ("rounds" + std::to_string(round + 1) + ".dat"),
                readFileBytes(scratch.path() / ("save" + std::to_string(2 + round) + ".dat")));
        }
        // Save game 2 followed by keys, one scan code per keyboard read:
        // turns of the two human seats, a pause and its end, then the road
        // through the statistics, the menu and a second round.
        std::vector<uint8_t> withKeys = readFileBytes(scratch.path() / "save2.dat");
        const uint8_t keys[] = {0, 0, 0x1D, 0, 0xCB, 0, 0, 0x38, 0xC5, 0, 0xC5, 0xCD, 0, 0x01, 0, 0x39, 0, 0, 0x1F, 0, 0x39};
        withKeys.insert(withKeys.end(), std::begin(keys), std::end(keys));
        put(folder / "rounds1_keys.dat", withKeys);

        showSetup();
        headless::saveLastFrameBmp((scratch.path() / "frame.bmp").string());
        // 1.4 MB of true colour: a palette source only, too slow a seed for the decoder.
        put(folder.parent_path() / "palette" / "setup_frame.bmp", readFileBytes(scratch.path() / "frame.bmp"));
    }
    stopGame();
}

// Replays: the regression rounds, recorded afresh by the game's own code.
void writeReplaySeeds(const fs::path& folder) {
    TempDir scratch;
    for (auto make : regressionRounds()) {
        const RecordedRound round = make();
        if (round.file.empty()) {
            std::fprintf(stderr, "brask_fuzz_seeds: %s was not recorded\n", round.name.c_str());
            g_failed = true;
            continue;
        }
        put(folder / round.name, round.file);
    }
}

// History: a file of whole lines, and one whose last line is cut.
void writeHistorySeeds(const fs::path& folder) {
    platform::HistoryRound round;
    round.time = "2026-12-21T18:05:09+01:00";
    round.started = "2026-12-21T17:00:00+01:00";
    round.match = 1;
    round.round = 3;
    round.speed = 2;
    round.target = 10;
    round.winner = 2;
    round.replay = "rounds/20261221-180509-3.rpl";
    for (int seat = 1; seat <= 3; ++seat) {
        platform::HistorySeat entry;
        entry.seat = seat;
        entry.name = "Player " + std::to_string(seat);
        entry.colour = 250;
        entry.crashOrder = seat == 2 ? 0 : seat;
        entry.roundPoints = seat * 4;
        entry.totalPoints = seat * 9;
        entry.games = 3;
        entry.escaped = seat == 3;
        round.seats.push_back(entry);
    }
    const std::string line = platform::historyEncode(round) + "\n";
    round.winner = 0;
    round.replay.clear();
    const std::string plain = platform::historyEncode(round) + "\n";
    const std::string whole = line + plain;
    put(folder / "two_lines.jsonl", std::vector<uint8_t>(whole.begin(), whole.end()));
    const std::string cut = plain + line.substr(0, line.size() / 2);
    put(folder / "cut_line.jsonl", std::vector<uint8_t>(cut.begin(), cut.end()));
}

// Network messages, one of each kind, written by the game's own encoders.
void writeNetSeeds(const fs::path& folder) {
    std::vector<uint8_t> m;
    net::writeHello(m, {123456, 0x1234});
    put(folder / "hello", m);
    m.clear();
    net::writeWelcome(m, {3});
    put(folder / "welcome", m);
    m.clear();
    net::writeRefused(m, net::Refusal::wrongCode);
    put(folder / "refused", m);
    m.clear();
    net::Keys keys;
    keys.batchCount = 2;
    net::writeKeysHead(m, keys);
    const uint16_t batch[] = {0x1E, 0x101, 0x2FF};
    net::writeCodeList(m, batch, 3);
    net::writeCodeList(m, batch, 1);
    put(folder / "keys", m);
    m.clear();
    static uint8_t held[kKeyCodeCount] = {};
    FrameFeed feed;
    feed.begin(held);
    net::Frames frames;
    frames.frameCount = 2;
    net::writeFramesHead(m, frames);
    held[0x1E] = 0x80;
    feed.noteFrame(held, true);
    held[0x1E] = 0;
    feed.noteExtraPoll(held);
    feed.close(false, nullptr);
    m.insert(m.end(), feed.record.begin(), feed.record.end());
    feed.noteFrame(held, false);
    const uint64_t hash = 77;
    feed.close(true, &hash);
    m.insert(m.end(), feed.record.begin(), feed.record.end());
    put(folder / "frames", m);
    m.clear();
    const uint8_t start[] = {'B', 'R', 'A', 'S', 'K'};
    net::writeRoundStart(m, 1, 2, start, sizeof start);
    put(folder / "round_start", m);
    m.clear();
    std::vector<uint8_t> pixels(64 * 48);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i % 7 == 0 ? i : 0);
    net::writeScreen(m, net::ScreenKind::picture, pixels.data(), 64, 64, 48);
    put(folder / "screen", m);
    m.clear();
    net::writeScreen(m, net::ScreenKind::title, nullptr, 0, 0, 0);
    put(folder / "screen_title", m);
    m.clear();
    net::writeBye(m);
    put(folder / "bye", m);
    m.clear();
    uint8_t rgb[net::kPaletteBytes];
    for (size_t i = 0; i < sizeof rgb; ++i) rgb[i] = static_cast<uint8_t>(i * 5);
    net::writePalette(m, rgb);
    put(folder / "palette", m);
    m.clear();
    net::writeOverlay(m, "REPLAY - PAUSED");
    put(folder / "overlay", m);
    m.clear();
    net::writeSound(m, {false});
    put(folder / "sound", m);
    m.clear();
    net::writeCue(m, net::Cue::matchWon);
    put(folder / "cue", m);
}

// Phone messages: a phone joining, steering and naming itself, as records
// of connection, length and bytes.
void writePhoneSeeds(const fs::path& folder) {
    const char* const messages[] = {"j482915", "dL", "uL", "dR", "uR", "nANNA", "j482915:0123456789abcdef", "j000000"};
    std::vector<uint8_t> session;
    for (const char* message : messages) {
        const std::vector<uint8_t> one(message, message + std::strlen(message));
        put(folder / (std::string("one_") + std::to_string(session.size())), one);
        session.push_back(static_cast<uint8_t>(session.size() % 2));
        session.push_back(static_cast<uint8_t>(one.size()));
        session.insert(session.end(), one.begin(), one.end());
    }
    put(folder / "session", session);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: brask_fuzz_seeds OUTPUT_FOLDER [DATA_FOLDER]\n");
        return 2;
    }
    const fs::path out = fs::absolute(argv[1]);
    const fs::path data = argc > 2 ? fs::absolute(argv[2]) : fs::path();
    for (const char* name : {"palette", "bmp", "save", "wav", "replay", "history", "phone", "net"})
        fs::create_directories(out / name);

    writePictureSeeds(out / "bmp");
    writeSoundSeeds(out / "wav");
    writeSaveSeeds(out / "save");
    writeReplaySeeds(out / "replay");
    writeHistorySeeds(out / "history");
    writePhoneSeeds(out / "phone");
    writeNetSeeds(out / "net");
    if (!data.empty()) {
        copyIfThere(data / "quelm4ra.bmp", out / "bmp" / "quelm4ra.bmp");
        copyIfThere(data / "palette.bmp", out / "bmp" / "palette.bmp");
        copyIfThere(data / "delay.wav", out / "wav" / "delay.wav");
    }
    // Every picture is also a palette source.
    for (const auto& entry : fs::directory_iterator(out / "bmp"))
        copyIfThere(entry.path(), out / "palette" / entry.path().filename());

    for (const char* name : {"palette", "bmp", "save", "wav", "phone"}) {
        size_t count = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(out / name)) ++count;
        std::printf("%s: %zu seeds\n", name, count);
        if (count == 0) g_failed = true;
    }
    return g_failed ? 1 : 0;
}
