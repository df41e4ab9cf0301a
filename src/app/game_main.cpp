/*
 * Turns the command line into one run of the game and its exit status. A single pass over the
 * arguments only gathers choices, apart from the history, help and version options, which do their
 * work and return from inside that pass. Combinations are judged after it, so the order of options
 * does not matter to those tests. A run that goes on to play starts the network, then the window,
 * then the settings and start-up, and stays in the message loop until the close. Once startNetwork
 * has been called, every way out passes through stopNetwork.
 */
#include "app/game_main.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/data_files.h"
#include "app/history_table.h"
#include "app/joined_frame.h"
#include "app/message_loop.h"
#include "app/network_start.h"
#include "app/replay_check.h"
#include "app/start_up.h"
#include "game/phone_switch.h"
#include "game/round_history.h"
#include "game/settings.h"
#include "game/settings_file.h"
#include "platform/file_places.h"
#include "platform/platform.h"
#include "screens/replay_run.h"

namespace {

// Error messages append this text through %s, and --help writes it as it stands, so it is never
// itself a format string. The port numbers in it are plain words, not taken from the variables: a
// changed default has to be changed here too.
constexpr const char* kUsage =
    "usage: brask [--window] [--phones-port N] [--replay FILE [--check]] [--history [FILE]]\n"
    "       brask [--window] --host [--port N]\n"
    "       brask [--window] --join [ADDRESS[:PORT] CODE]\n"
    "  (no option)                 play full screen\n"
    "  --window                    play in a resizable window\n"
    "  --phones-port N             the first port the phone server tries (8960)\n"
    "  --host [--port N]           play as usual and let other machines join on\n"
    "                              UDP port N (8961); the setup screen shows\n"
    "                              the code they need\n"
    "  --join ADDRESS[:PORT] CODE  play on the host's game with this machine's\n"
    "                              keys and pads; --join alone looks for hosts\n"
    "                              on the local network\n"
    "  --replay FILE               show the round recorded in FILE, then end\n"
    "  --replay FILE --check       play it again without a window and compare\n"
    "                              its outcome: exit 0 when equal, 1 when not,\n"
    "                              2 when FILE is not a valid replay\n"
    "  --history [FILE]            print the rounds kept in FILE (history.jsonl\n"
    "                              in the game folder) as a table per name,\n"
    "                              then end\n"
    "  -h, --help                  show this text\n"
    "  --version                   show the version\n";

// An empty folder name stands for the current folder, the same reading dataFolder() gives it. The
// error_code form of current_path keeps a deleted or unreachable folder from throwing; the text
// then just leaves out the path.
std::string shownFolder(const char* folder) {
    if (folder[0] != '\0') return folder;
    std::error_code failed;
    const std::filesystem::path here = std::filesystem::current_path(failed);
    return failed ? std::string("the current folder") : "the current folder, " + here.string();
}

// Which folders this run uses, so a player can find the save games.
void printFolders() {
    // The strings from shownFolder are temporaries that live until the whole printf call is done,
    // so their c_str() pointers hold for as long as they are read.
    std::printf("Files:\n"
                "  title picture, palette and sound from %s\n"
                "  save games, settings, the last round's replay, every round (rounds/)\n"
                "  and the history of rounds (history.jsonl) in %s\n"
                "Started in a folder that holds quelm4ra.bmp, the game keeps all of them there.\n",
                shownFolder(g_filePlaces.dataFolder).c_str(), shownFolder(g_filePlaces.gameFolder).c_str());
}

}  // namespace

// Returns 2 for a command line or replay file it refuses and 1 for a window or start-up that
// failed. The statuses of showHistory, checkReplay and startNetwork are passed on unchanged.
int runGame(int argc, char** argv) {
    platform::WindowOptions options;
    const char* replayFile = nullptr;
    bool check = false;
    NetworkOptions network;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--window") == 0) {
            options.windowed = true;
        } else if (std::strcmp(argv[i], "--host") == 0) {
            network.host = true;
        } else if (std::strcmp(argv[i], "--port") == 0) {
            char* end = nullptr;
            // With no word after the option, port stays 0 and end stays null; the test below asks
            // for the missing word first, so end is not followed then. "80x" leaves end at the x
            // and is refused, and so is 70000, for its range.
            const long port = i + 1 < argc ? std::strtol(argv[i + 1], &end, 10) : 0;
            if (i + 1 == argc || *end != '\0' || port < 1 || port > 65535) {
                std::fprintf(stderr, "brask: --port needs a port from 1 to 65535\n%s", kUsage);
                return 2;
            }
            network.port = static_cast<uint16_t>(port);
            // Noted apart from the number, so that giving the default port without --host can
            // still be told from giving none.
            network.portGiven = true;
            ++i;
        } else if (std::strcmp(argv[i], "--join") == 0) {
            network.join = true;
            // Up to two words are taken, each only if it does not begin with two dashes. "--join
            // --window" takes neither and leaves --window to the next turn of the loop.
            if (i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0) network.target = argv[++i];
            if (i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0) network.code = argv[++i];
        } else if (std::strcmp(argv[i], "--replay") == 0) {
            if (i + 1 == argc) {
                std::fprintf(stderr, "brask: --replay needs FILE\n%s", kUsage);
                return 2;
            }
            replayFile = argv[++i];
        } else if (std::strcmp(argv[i], "--history") == 0) {
            // FILE is optional: the next word is it unless it is an option.
            const bool named = i + 1 < argc && argv[i + 1][0] != '-';
            // The name is copied into a string here so that it outlives the call below. Returning
            // at once means later arguments are not looked at: "--history --window" shows the
            // default file.
            const std::string file = named ? argv[++i] : gameFilePath(kHistoryFile, FileUse::read).text;
            return showHistory(file.c_str(), stdout, stderr);
        } else if (std::strcmp(argv[i], "--phones-port") == 0) {
            char* end = nullptr;
            const long port = i + 1 < argc ? std::strtol(argv[i + 1], &end, 10) : 0;
            if (i + 1 == argc || end == argv[i + 1] || *end != '\0' || port < 1 || port > 65535) {
                std::fprintf(stderr, "brask: --phones-port needs a port from 1 to 65535\n%s", kUsage);
                return 2;
            }
            g_phonesPort = static_cast<int32_t>(port);
            ++i;
        } else if (std::strcmp(argv[i], "--check") == 0) {
            check = true;
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            printFolders();
            return 0;
        } else if (std::strcmp(argv[i], "--version") == 0) {
            // The version is joined to its neighbours as adjacent literals, so BRASK_VERSION must
            // be defined as a quoted string.
            std::fputs("brask " BRASK_VERSION "\n", stdout);
            return 0;
        } else {
            std::fprintf(stderr, "brask: unknown argument '%s'\n%s", argv[i], kUsage);
            return 2;
        }
    }

    // Tested after the loop, so "--check --replay FILE" is as good as the other order.
    if (check && replayFile == nullptr) {
        std::fprintf(stderr, "brask: --check needs --replay FILE\n%s", kUsage);
        return 2;
    }
    if (network.host && network.join) {
        std::fprintf(stderr, "brask: a game either hosts or joins\n%s", kUsage);
        return 2;
    }
    if ((network.host || network.join) && (replayFile != nullptr || check)) {
        std::fprintf(stderr, "brask: replays are watched alone, not hosted or joined\n%s", kUsage);
        return 2;
    }
    if (network.portGiven && !network.host) {
        std::fprintf(stderr, "brask: --port goes with --host (join with ADDRESS:PORT)\n%s", kUsage);
        return 2;
    }
    // The check needs no window, no device and no frame thread.
    if (check) return checkReplay(replayFile, stdout, stderr);
    // A trial load whose result is thrown away: a bad file ends the run with its reason before any
    // network or window exists. startUp below is given the file name, not this loaded run.
    if (replayFile != nullptr) {
        ReplayRun run;
        if (const char* reason = run.load(replayFile); reason != nullptr) {
            std::fprintf(stderr, "brask: %s: not a valid replay: %s\n", replayFile, reason);
            return 2;
        }
    }

    if (const int status = startNetwork(network); status != 0) {
        stopNetwork();
        return status;
    }
    // The network is already up at this point, so a window that cannot be opened has to stop it
    // before leaving.
    if (!platform::windowCreate(options)) {
        std::fprintf(stderr, "brask: could not open the game window: %s\n", platform::windowCreateFailure());
        stopNetwork();
        return 1;
    }
    prepareStartUp();
    // Missing data files do not stop the game, but the player should know
    // why the title stays blank or the closing sound is silent.
    std::fputs(dataFileProblems(dataFolder()).c_str(), stderr);
    // Comes before the settingOn question below, which decides whether phonesOn is called at all.
    // The && chain puts that call last, so a replay, a joined game or a switched-off setting never
    // reaches it, and a false result costs a message but not the game.
    loadSettings(stderr);
    // Phones that played last time find the server listening at once; the
    // code is new, so they scan it again from the phones screen. A joined
    // game's seats are the host's: a phone joins the host, never this one.
    if (replayFile == nullptr && !g_joinedGame && settingOn("phones") && !phonesOn())
        std::fprintf(stderr, "brask: the phone server found no free port from %d on\n", static_cast<int>(g_phonesPort));
    // The result is kept rather than acted on here, because the loop and stopNetwork must run
    // after a failure as well.
    const bool started = startUp(replayFile, networkBeforeFrames);
    // A failed start-up has requested the close itself; the loop takes the
    // ordinary road out, which releases whatever was made.
    runMessageLoop();
    // The frame thread has ended: the others hear that this game has.
    stopNetwork();
    // The failure text and code are read only now, after the loop, so they must still hold what
    // start-up left in them.
    if (!started) {
        std::fprintf(stderr, "brask: %s (result %d)\n", g_failureText, static_cast<int>(g_failureCode));
        return 1;
    }
    return g_joinedExitCode;
}
