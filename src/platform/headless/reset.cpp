/*
 * Returns the headless platform to its starting state by calling the reset of one module after
 * another.
 */
#include "platform/headless/headless.h"
#include "platform/headless/module_reset.h"

namespace headless {

void reset() {
    detail::resetClock();
    detail::resetKeyboard();
    detail::resetPads();
    detail::resetDisplay();
    detail::resetWindow();
    detail::resetEvents();
    detail::resetSound();
    detail::resetPhones();
}

}  // namespace headless
