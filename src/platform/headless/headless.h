// Controls of the headless platform, for tests and tools.
//
// The headless platform never touches a screen, keyboard or sound device:
// the vertical blank is a virtual clock that returns at once and counts,
// the keyboard is a script, presents are captured, sound calls are recorded,
// and focus and close events are injected by the test.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace headless {

// Back to the initial state: no script, counters 0, nothing captured, no
// injected failures, back buffer pitch 800.
void reset();

// --- virtual clock
uint64_t verticalBlanks();           // waitVerticalBlank calls so far
uint64_t virtualMilliseconds();      // advanced 1000/60 ms per blank and by timed-out event waits

// --- keyboard script. Called once per keyboardRead with the read's number
// (0, 1, 2, ...) and a state to fill (all up on entry); bit 7 = down.
using KeyScript = std::function<void(uint64_t readIndex, uint8_t state[256])>;
void setKeyScript(KeyScript script);
// Convenience: from now on these scan codes read as down / up.
void keyDown(int scanCode);
void keyUp(int scanCode);
void releaseAllKeys();
uint64_t keyboardReads();
// The next read reports kInputLost (as after a focus loss) and an empty state.
void loseInput();
// Makes one keyboard or display set-up step fail with code.
void failKeyboardStep(platform::KeyboardStep step, int32_t code);
void failDisplayStep(platform::DisplayStep step, int32_t code);
// The next count presents fail with code (kSurfaceLost or another).
void failPresents(int32_t code, int count = 1);
uint64_t displayRestores();
// Pitch of the back buffer the next displayBackBuffer hands out (>= width).
void setBackBufferPitch(int32_t pitch);

// --- captured presents
uint64_t presents();                       // successful presents so far
const std::vector<uint8_t>& lastFrame();   // width x height, rows width bytes apart
int32_t frameWidth();                      // of the display mode (800)
int32_t frameHeight();
const std::vector<platform::Rgb>& lastPalette();  // 256 entries
// Writes the last frame as a 24-bit BMP for a person to look at.
bool saveLastFrameBmp(const std::string& fileName);

// --- sound
const std::vector<std::string>& soundCalls();  // "play <file>" / "stop", in order

// --- window events, delivered by windowNextEvent in order
void injectWindowEvent(platform::WindowEvent event);
// Called (on the waiting thread) whenever eventWait would block, before it
// decides; lets a test set the event "during" a wait.
void onEventWait(std::function<void()> hook);
bool cursorVisible();
bool highPriority();

}  // namespace headless
