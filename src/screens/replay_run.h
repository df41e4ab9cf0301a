// Plays a recorded round again on the game's own rules: the seats and
// settings it began with, then its key polls through the round's key handler
// and a play step for every frame in which play was on.
#pragma once

#include <cstdint>
#include <vector>

#include "game/replay_format.h"
#include "input/key_state.h"

class ReplayRun {
public:
    std::vector<uint8_t> file;
    Replay replay = {};
    PollReader reader;
    KeyState keys = {};
    uint32_t runLeft = 0;  // frames of the current idle run still to come
    bool runPlay = false;
    bool inRun = false;  // the frame being played belongs to an idle run
    uint32_t frames = 0;
    uint32_t playFrames = 0;
    bool ended = false;
    bool playedLast = false;  // play was on in the last frame played
    KeyHandler roundHandler = nullptr;  // the slot's holder in the replayed round
    bool paced = false;  // each extra poll waits for its vertical blank, as when it was played
    bool recorded = false;  // the round is recorded as if it were played here

    // nullptr when fileName holds a valid replay, else the reason.
    const char* load(const char* fileName);
    // nullptr when bytes (taken over) hold a valid replay, else the reason.
    const char* take(std::vector<uint8_t> bytes);
    // Sets the game up as the round began. The explosion slots must be empty.
    void start();
    // One recorded frame. false once the round is over or the polls have
    // run out; the game then holds the replayed round's end.
    bool playFrame();
    // Every frame left, as fast as the machine goes; paused frames without
    // key changes are skipped at once.
    void playToEnd();
    ReplayOutcome outcome() const;
    // A round that arrives while it is played: the start state (the bytes a
    // replay file begins with), then a poll stream that grows; follow is
    // told each time it has. nullptr, or why the start is not valid.
    const char* takeStart(const uint8_t* bytes, size_t size);
    void follow(const uint8_t* polls, size_t size);

    void extraPoll();

private:
    void poll(const uint8_t* changes, int32_t count);
};
