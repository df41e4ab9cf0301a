// What the files of the headless platform share among themselves.
#pragma once

#include <cstdint>

namespace headless::detail {

// Advances the virtual clock by whole milliseconds (a timed-out event wait).
void advanceMilliseconds(uint64_t milliseconds);

// Each file of the headless platform resets its own state; reset() runs them all.
void resetClock();
void resetKeyboard();
void resetPads();
void resetDisplay();
void resetWindow();
void resetEvents();
void resetSound();
void resetPhones();

}  // namespace headless::detail
