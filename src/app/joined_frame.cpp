#include "app/joined_frame.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "game/close_request.h"
#include "game/field_hash.h"
#include "game/play_control.h"
#include "game/replay_format.h"
#include "game/round_sounds.h"
#include "game/round_recorder.h"
#include "input/keyboard.h"
#include "net/delay_line.h"
#include "net/handoff.h"
#include "net/messages.h"
#include "net/net_link.h"
#include "platform/platform.h"
#include "screens/replay_run.h"
#include "screens/round_screen.h"
#include "screens/window_events.h"
#include "video/arena.h"
#include "video/display.h"
#include "video/palette.h"
#include "video/picture.h"

int g_joinedExitCode = 0;

namespace {

constexpr uint32_t kHashEvery = 60;

struct JoinedFrame {
    ReplayRun run;
    std::vector<uint8_t> stream;  // the round's polls as a replay holds them
    uint32_t received = 0;        // frames in the stream
    uint32_t played = 0;
    bool inRound = false;
    bool lastIn = false;  // the host's last frame of the round is in the stream
    bool matchWonOwed = false;  // the host's winner sound came while the round still plays here
    uint64_t endHash = 0;
    int32_t delay = 1;
    std::vector<uint64_t> hashes;  // the host's hash after every kHashEvery-th frame
    bool lastPlay = true;
    // The line over the picture: the host's outside a round, PAUSED inside
    // one when this machine's own play of it stands still.
    char hostOverlay[net::kMaxOverlayLength + 1] = {};
    char overlayShown[net::kMaxOverlayLength + 1] = {};
    std::vector<uint8_t> screen;  // the newest screen message, shown outside rounds
    bool screenFresh = false;
    net::ScreenKind screenKind = net::ScreenKind::round;
    std::vector<uint8_t> waiting;  // a message that must wait for the round to end
    uint8_t sent[kLocalCodeCount] = {};
    std::vector<uint8_t> message;
    std::vector<uint8_t> batch;
    int machine = 0;
};

JoinedFrame* s_joined = nullptr;

void leave(int code, const char* why) {
    if (why != nullptr && why[0] != '\0') std::fprintf(stderr, "brask: %s\n", why);
    g_joinedExitCode = code;
    g_running.store(0);
    requestClose();
}

// Only ESC is the joined machine's own; every other key and pad input goes
// to the host, which decides what it means.
void joinedKeys(const KeyState& keys) {
    JoinedFrame& j = *s_joined;
    if (isPressed(keys, key::escape)) {
        const uint8_t bye = handoff::kLeave;
        g_netLink->fromFrame.push(&bye, 1);
        leave(0, nullptr);
        return;
    }
    uint16_t changed[kLocalCodeCount];
    uint16_t count = 0;
    for (int32_t code = 0; code < kLocalCodeCount; ++code) {
        const uint8_t down = keys.held[code] & 0x80;
        if (code == key::escape || down == j.sent[code]) continue;
        j.sent[code] = down;
        changed[count++] = static_cast<uint16_t>(code);
    }
    if (count == 0) return;
    j.batch.clear();
    j.batch.push_back(handoff::kKeyBatch);
    net::writeCodeList(j.batch, changed, count);
    g_netLink->fromFrame.push(j.batch.data(), j.batch.size());
}

// The host's colours for this machine's own: its pictures and rounds are
// drawn in them, and the title picture, matched to this machine's palette
// as it loaded, is matched to them too.
void takeColours(const uint8_t* rgb) {
    const Palette before = g_display->shownPalette();
    if (!g_display->takeColours(rgb)) return;
    const Palette& after = g_display->shownPalette();
    uint8_t table[256];
    bool same = true;
    for (int i = 0; i < 256; ++i) {
        const PaletteEntry& e = before.entries[i];
        const PaletteEntry& f = after.entries[i];
        same = same && e.red == f.red && e.green == f.green && e.blue == f.blue;
        table[i] = nearestPaletteIndex(after, e.red, e.green, e.blue);
    }
    if (same) return;
    for (Picture* picture : {g_titlePicture, g_titleCopy})
        if (picture != nullptr) picture->remap(table);
}

// One poll of a frame record in the replay's own poll format.
void appendPoll(std::vector<uint8_t>& stream, const net::CodeList& poll, uint8_t flag) {
    if (poll.count < kCountFollows) {
        stream.push_back(static_cast<uint8_t>(flag | poll.count));
    } else {
        stream.push_back(static_cast<uint8_t>(flag | kCountFollows));
        stream.push_back(static_cast<uint8_t>(poll.count));
        stream.push_back(static_cast<uint8_t>(poll.count >> 8));
    }
    stream.insert(stream.end(), poll.codes, poll.codes + 2 * static_cast<size_t>(poll.count));
}

bool takeFrame(const uint8_t* bytes, size_t size) {
    JoinedFrame& j = *s_joined;
    WireReader in(bytes, size);
    net::FrameRecord record;
    if (!net::readFrameRecord(in, record) || !in.atEnd() || j.lastIn) return false;
    const int32_t polls = record.play ? 1 + j.run.replay.start.waitStates : 1;
    if (record.pollCount != polls) return false;
    if (j.stream.size() + record.pollBytes + 3 * static_cast<size_t>(polls) > kMaxPollBytes) return false;
    net::PollWalk walk(record);
    for (int32_t i = 0; i < polls; ++i) appendPoll(j.stream, walk.next(), i == 0 && record.play ? kPlayFlag : 0);
    ++j.received;
    if (record.hasHash && !record.last && j.received % kHashEvery == 0) j.hashes.push_back(record.hash);
    if (record.last) {
        j.lastIn = true;
        j.endHash = record.hash;
    }
    j.run.follow(j.stream.data(), j.stream.size());
    return true;
}

void startRoundHere(const uint8_t* bytes, size_t size) {
    JoinedFrame& j = *s_joined;
    if (size < 1) return;
    j.delay = bytes[0];
    if (const char* reason = j.run.takeStart(bytes + 1, size - 1); reason != nullptr) {
        leave(1, "the host sent a round this game cannot follow");
        return;
    }
    j.stream.clear();
    j.hashes.clear();
    j.received = 0;
    j.played = 0;
    j.lastIn = false;
    j.matchWonOwed = false;
    j.inRound = true;
    j.lastPlay = true;
    j.run.follow(j.stream.data(), 0);
    j.run.start();
    // The round's handler only ever sees the host's polls: until the first
    // frame arrives, this machine's own keys still go to the host.
    j.run.roundHandler = g_keyboard->keyHandler.load();
    g_keyboard->install(joinedKeys);
}

// The frames played so far once more, from the round's start: the check
// engine's way to make this machine's field the host's again.
void playAgain(uint32_t frames) {
    JoinedFrame& j = *s_joined;
    j.run.start();
    for (uint32_t i = 0; i < frames; ++i) j.run.playFrame();
    j.played = frames;
}

void playOne() {
    JoinedFrame& j = *s_joined;
    g_keyboard->install(j.run.roundHandler);
    const uint32_t playedBefore = j.run.playFrames;
    j.run.playFrame();
    j.lastPlay = j.run.playFrames != playedBefore;
    ++j.played;
    if (j.played % kHashEvery == 0 && j.played / kHashEvery <= j.hashes.size() && !j.run.ended) {
        if (fieldHash(*g_display) != j.hashes[j.played / kHashEvery - 1]) {
            std::fprintf(stderr, "brask: out of step with the host at frame %u\n", static_cast<unsigned>(j.played));
            playAgain(j.played);
        }
    }
    j.run.roundHandler = g_keyboard->keyHandler.load();
    g_keyboard->install(joinedKeys);
}

void endRoundHere() {
    JoinedFrame& j = *s_joined;
    if (!j.run.ended || j.run.outcome().fieldHash != j.endHash) {
        std::fprintf(stderr, "brask: out of step with the host at frame %u\n", static_cast<unsigned>(j.played));
        g_keyboard->install(j.run.roundHandler);
        playAgain(j.received);
        j.run.roundHandler = g_keyboard->keyHandler.load();
        g_keyboard->install(joinedKeys);
    }
    keepRoundRecording();
    j.inRound = false;
    // After the round's end sound its own play made, as on the host.
    if (j.matchWonOwed) soundMatchWon();
    j.matchWonOwed = false;
}

void playRound() {
    JoinedFrame& j = *s_joined;
    // The frames a recording would refuse mean the round has gone wrong
    // here: it is played again from the start with what the host sent.
    int32_t run = framesToRun(static_cast<int32_t>(j.received - j.played), j.delay);
    for (; run > 0 && !j.run.ended; --run) playOne();
    if (j.lastIn && j.played == j.received) endRoundHere();
    else if (j.run.ended && j.played < j.received) endRoundHere();
}

// Returns false when the message has to wait for the round to end.
bool take(const std::vector<uint8_t>& m) {
    JoinedFrame& j = *s_joined;
    const uint8_t* body = m.data() + 1;
    const size_t size = m.size() - 1;
    switch (m[0]) {
    case handoff::kStartRound:
        if (j.inRound) return false;
        startRoundHere(body, size);
        return true;
    case handoff::kRoundFrame:
        if (j.inRound && !takeFrame(body, size)) leave(1, "the host sent a round this game cannot follow");
        return true;
    case handoff::kShowScreen:
        j.screen.assign(m.begin() + 1, m.end());
        j.screenFresh = true;
        return true;
    case handoff::kHostPalette: {
        net::PaletteColours colours;
        if (net::readPalette(body, size, colours)) takeColours(colours.rgb);
        return true;
    }
    case handoff::kHostOverlay: {
        net::Overlay overlay;
        if (net::readOverlay(body, size, overlay)) std::memcpy(j.hostOverlay, overlay.text, sizeof overlay.text);
        return true;
    }
    case handoff::kHostSound: {
        net::SoundSwitch sound;
        if (net::readSound(body, size, sound)) followSoundSwitch(sound.on ? 1 : 0);
        return true;
    }
    case handoff::kHostCue: {
        net::Cue cue;
        if (!net::readCue(body, size, cue)) return true;
        if (cue == net::Cue::getReady) {
            soundGetReady();
        } else if (j.inRound) {
            // The host's round ended a poll or two before this machine's
            // will; the frames behind this message must not wait for it.
            j.matchWonOwed = true;
        } else {
            soundMatchWon();
        }
        return true;
    }
    case handoff::kHostEnded:
        leave(0, std::string(m.begin() + 1, m.end()).c_str());
        return true;
    case handoff::kHostLost:
        leave(1, std::string(m.begin() + 1, m.end()).c_str());
        return true;
    default:
        return true;
    }
}

void takeNews() {
    JoinedFrame& j = *s_joined;
    if (!j.waiting.empty()) {
        if (!take(j.waiting)) return;
        j.waiting.clear();
    }
    while (g_netLink->toFrame.pop(j.message)) {
        if (j.message.empty()) continue;
        if (!take(j.message)) {
            j.waiting = j.message;
            return;
        }
    }
}

void showScreen(FrameState& state) {
    JoinedFrame& j = *s_joined;
    if (j.screenFresh) {
        j.screenFresh = false;
        net::Screen screen;
        if (net::readScreen(j.screen.data(), j.screen.size(), screen)) {
            j.screenKind = screen.kind;
            Display& display = *g_display;
            if (screen.kind == net::ScreenKind::picture && screen.width == display.width &&
                screen.height == display.height && net::decodeRuns(screen, display.backBuffer, display.pitch))
                display.markAllDrawn();
        }
    }
    if (j.screenKind == net::ScreenKind::title) titleStep(state);
}

void showOverlay() {
    JoinedFrame& j = *s_joined;
    // The host says PAUSED when it pauses, but this machine plays that frame
    // a little later: in a round it shows its own play's pause.
    const char* wanted = j.inRound ? (j.lastPlay ? "" : "PAUSED") : j.hostOverlay;
    if (std::strcmp(wanted, j.overlayShown) == 0) return;
    std::snprintf(j.overlayShown, sizeof j.overlayShown, "%s", wanted);
    platform::displaySetOverlay(wanted);
}

}  // namespace

void joinedFrameStart(int machine) {
    s_joined = new JoinedFrame;
    s_joined->machine = machine;
    s_joined->run.recorded = true;
    s_joined->stream.reserve(kMaxPollBytes + 8192);
    s_joined->message.reserve(2 * 800 * 600 + 64);
    s_joined->screen.reserve(2 * 800 * 600 + 64);
    s_joined->hashes.reserve(kMaxPlayFrames / kHashEvery + 1);
    s_joined->batch.reserve(4096);
    g_keyboard->install(joinedKeys);
    // The host's screens come to it; its own title shows only when the host's does.
    g_screen = 0;
}

void joinedFrameStop() {
    followSoundSwitch(-1);
    delete s_joined;
    s_joined = nullptr;
}

bool joinedInRound() { return s_joined != nullptr && s_joined->inRound; }

void runJoinedFrame(FrameState& state) {
    platform::waitVerticalBlank();
    g_keyboard->poll();
    takeNews();
    if (s_joined->inRound) {
        playRound();
    } else {
        showScreen(state);
    }
    showOverlay();
    // As on the host: its players' keys (ALT, the Windows key) are the
    // round's while it runs here, the desktop's at any other time.
    platform::keyboardGrab(s_joined->inRound && s_joined->lastPlay && !windowFocusAway());
    g_display->present();
}
