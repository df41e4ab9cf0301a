// Records the round being played: its starting state, then for every
// keyboard poll the keys that changed and for every frame whether play was
// on. The buffer is made once, before the first round is set up, so a play
// frame never allocates for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/replay_format.h"
#include "input/key_state.h"

class RoundRecorder {
public:
    std::vector<uint8_t> bytes;  // the file being built; capacity fixed at the first begin
    bool recording = false;
    bool overflowed = false;  // the round outgrew the buffer; it is not kept
    uint8_t lastHeld[kKeyCodeCount] = {};
    uint32_t playFrames = 0;
    size_t frameStart = 0;  // where the open frame's records begin; 0: none open
    bool frameIdle = false;
    size_t runAt = 0;  // the idle run the open frame may join; 0: none
    uint32_t begun = 0;  // rounds begun so far, kept or not

    // Called as a round is set up, before the seats are reset for it.
    void begin(const uint8_t held[kKeyCodeCount]);
    // The first poll of a frame, with the play flag the frame goes on with.
    void noteFrame(const uint8_t held[kKeyCodeCount], bool playEnabled);
    // One of the extra polls of a play frame.
    void noteExtraPoll(const uint8_t held[kKeyCodeCount]);
    // Ends the recording with the round's outcome; the bytes then hold the
    // whole file. false when the round was not kept (overflow).
    bool finish(const ReplayOutcome& outcome);
    void stop() { recording = false; }

private:
    bool room(size_t count);
    void notePoll(const uint8_t held[kKeyCodeCount], uint8_t flag);
    void closeFrame();
};

extern RoundRecorder g_roundRecorder;

// The outcome of the round just ended, read from the seats and the field.
ReplayOutcome roundOutcome(uint32_t playFrames);
// The field as the round ended: endRound takes it before the statistics
// cover the field; a round left with ESC is taken at the end of its frame.
void takeEndField();
void forgetEndField();
// Ends the recording and writes it as the last round's replay; the round
// is kept in the rounds folder too, and a scored one in the history.
void keepRoundRecording();
