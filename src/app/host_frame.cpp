#include "app/host_frame.h"

#include <cstring>
#include <vector>

#include "game/field_hash.h"
#include "game/round_recorder.h"
#include "game/round_sounds.h"
#include "input/keyboard.h"
#include "net/delay_line.h"
#include "net/frame_feed.h"
#include "net/handoff.h"
#include "net/machine_keys.h"
#include "net/messages.h"
#include "net/net_link.h"
#include "screens/hosting_lines.h"
#include "screens/replay_screen.h"
#include "screens/round_screen.h"
#include "game/play_control.h"
#include "platform/platform.h"
#include "video/display.h"

namespace {

// Frames between two comparisons of the field, one second.
constexpr uint32_t kHashEvery = 60;

struct HostFrame {
    MachineKeys machines;
    DelayLine delay;
    FrameFeed feed;
    uint32_t begun = 0;
    bool inRound = false;
    net::ScreenKind shown = net::ScreenKind::round;
    bool screenOwed = true;
    uint32_t presentsSeen = 0;
    std::vector<uint8_t> message;
    std::vector<uint8_t> scratch;
    // What the machines were last told of the colours and the overlay line.
    uint8_t sentColours[net::kPaletteBytes] = {};
    bool coloursSent = false;
    char sentOverlay[platform::kOverlayLength + 1] = {};
    bool overlaySent = false;
    int sentSound = -1;
};

static_assert(net::kMaxOverlayLength == platform::kOverlayLength);

HostFrame* s_host = nullptr;

// Runs inside every keyboard poll on the frame thread.
void mixMachines(uint8_t state[kKeyCodeCount]) {
    HostFrame& h = *s_host;
    std::vector<uint8_t>& m = h.scratch;
    while (g_netLink->toFrame.pop(m)) {
        if (m.size() < 2) continue;
        if (m[0] == handoff::kMachineKeys && m.size() >= 4) {
            net::CodeList list;
            list.count = static_cast<uint16_t>(m[2] | m[3] << 8);
            list.codes = m.data() + 4;
            if (m.size() == 4 + 2 * static_cast<size_t>(list.count)) h.machines.add(m[1], list);
        } else if (m[0] == handoff::kMachineGone) {
            h.machines.release(m[1]);
        }
    }
    h.machines.apply(state);
    h.delay.pass(state);
}

// False when the ring has no room for it now.
bool push(uint8_t kind, const uint8_t* bytes, size_t size) {
    HostFrame& h = *s_host;
    h.message.clear();
    h.message.push_back(kind);
    h.message.insert(h.message.end(), bytes, bytes + size);
    return g_netLink->fromFrame.push(h.message.data(), h.message.size());
}

net::ScreenKind screenNow() {
    if (s_host->inRound || g_keyboard->keyHandler.load() == playKeys) return net::ScreenKind::round;
    if (g_screen == 1 && !g_replayShown) return net::ScreenKind::title;
    return net::ScreenKind::picture;
}

void sendColours() {
    HostFrame& h = *s_host;
    uint8_t colours[net::kPaletteBytes];
    const Palette& palette = g_display->shownPalette();
    for (int i = 0; i < 256; ++i) {
        colours[3 * i] = palette.entries[i].red;
        colours[3 * i + 1] = palette.entries[i].green;
        colours[3 * i + 2] = palette.entries[i].blue;
    }
    if (h.coloursSent && std::memcmp(colours, h.sentColours, sizeof colours) == 0) return;
    h.scratch.clear();
    net::writePalette(h.scratch, colours);
    // A full ring: it goes at a later frame.
    if (!push(handoff::kPalette, h.scratch.data(), h.scratch.size())) return;
    std::memcpy(h.sentColours, colours, sizeof colours);
    h.coloursSent = true;
}

void sendOverlay() {
    HostFrame& h = *s_host;
    char text[platform::kOverlayLength + 1];
    platform::displayOverlayText(text);
    if (h.overlaySent && std::strcmp(text, h.sentOverlay) == 0) return;
    h.scratch.clear();
    net::writeOverlay(h.scratch, text);
    if (!push(handoff::kOverlay, h.scratch.data(), h.scratch.size())) return;
    std::memcpy(h.sentOverlay, text, sizeof text);
    h.overlaySent = true;
}

void sendSound() {
    HostFrame& h = *s_host;
    const bool on = soundSwitchedOn();
    if (h.sentSound == (on ? 1 : 0)) return;
    h.scratch.clear();
    net::writeSound(h.scratch, {on});
    if (!push(handoff::kSound, h.scratch.data(), h.scratch.size())) return;
    h.sentSound = on ? 1 : 0;
}

void sendScreen() {
    HostFrame& h = *s_host;
    const net::ScreenKind kind = screenNow();
    const Display& display = *g_display;
    if (kind != h.shown) h.screenOwed = true;
    const bool drawn = display.drawnTop < display.drawnBottom || display.drawnPresents != h.presentsSeen;
    h.presentsSeen = display.drawnPresents;
    if (kind == net::ScreenKind::picture && drawn) h.screenOwed = true;
    if (!h.screenOwed) return;
    // A ring half full of pictures the network has not sent yet: this one
    // waits, and the newest goes once there is room.
    if (g_netLink->fromFrame.used() > g_netLink->fromFrame.capacity() / 4 && kind == h.shown) return;
    h.scratch.clear();
    h.scratch.push_back(handoff::kScreen);
    net::writeScreen(h.scratch, kind, display.backBuffer, display.pitch, display.width, display.height);
    if (!g_netLink->fromFrame.push(h.scratch.data(), h.scratch.size())) return;
    h.shown = kind;
    h.screenOwed = false;
}

// A cue the host plays now: the machines play it as it comes (the match's
// winner waits there for their own play of the round to end).
void relayCue(platform::SoundCue cue) {
    HostFrame& h = *s_host;
    h.scratch.clear();
    net::writeCue(h.scratch, cue == platform::SoundCue::getReady ? net::Cue::getReady : net::Cue::matchWon);
    push(handoff::kCue, h.scratch.data(), h.scratch.size());  // a full ring loses a sound, nothing more
}

// Every present: the get-ready names, drawn and shown inside the key
// handler that starts a round, reach the machines as any frame does.
void presenting() {
    // The colours before any picture drawn in them.
    sendColours();
    sendOverlay();
    sendSound();
    sendScreen();
}

}  // namespace

void hostFrameStart() {
    s_host = new HostFrame;
    // Rounds set up before hosting began are none of the network's business.
    s_host->begun = g_roundRecorder.begun;
    s_host->message.reserve(1 << 16);
    s_host->scratch.reserve(2 * 800 * 600 + 64);
    g_keyboard->mixIn = mixMachines;
    g_display->beforePresent = presenting;
    relaySoundCues(relayCue);
}

void hostFrameStop() {
    relaySoundCues(nullptr);
    if (g_keyboard != nullptr) g_keyboard->mixIn = nullptr;
    if (g_display != nullptr) g_display->beforePresent = nullptr;
    delete s_host;
    s_host = nullptr;
}

void hostAfterPoll(bool play) {
    HostFrame& h = *s_host;
    if (g_roundRecorder.begun != h.begun) {
        // A round was set up in this poll: its start goes out as the
        // replay file begins, and the delay the machines ask for now holds
        // for the whole round.
        h.begun = g_roundRecorder.begun;
        h.inRound = true;
        h.feed.begin(g_keyboard->keys.held);
        push(handoff::kRoundStart, g_roundRecorder.bytes.data(), kReplayPollsOffset);
        const int32_t delay = g_netLink->host->joinedCount.load() > 0 ? g_netLink->host->delay.load() : 0;
        h.delay.restart(delay, g_keyboard->keys.held);
    }
    if (h.inRound) h.feed.noteFrame(g_keyboard->keys.held, play);
}

void hostAfterExtraPoll() {
    if (s_host->inRound) s_host->feed.noteExtraPoll(g_keyboard->keys.held);
}

void hostAfterPlay() {
    HostFrame& h = *s_host;
    if (h.inRound) {
        const bool last = g_keyboard->keyHandler.load() != playKeys;
        uint64_t hash = 0;
        bool hashed = false;
        if (last) {
            hash = roundOutcome(0).fieldHash;
            hashed = true;
        } else if ((h.feed.frame + 1) % kHashEvery == 0) {
            hash = fieldHash(*g_display);
            hashed = true;
        }
        if (h.feed.close(last, hashed ? &hash : nullptr))
            push(handoff::kFrame, h.feed.record.data(), h.feed.record.size());
        if (last) h.inRound = false;
    }
}

void hostBeforePresent() { refreshHostingLines(); }

int hostMachineCount() { return 1 + (g_netLink != nullptr && g_netLink->host ? g_netLink->host->joinedCount.load() : 0); }
