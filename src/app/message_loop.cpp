/*
 * A close request never reaches handleWindowEvent: it runs shutDown and ends the loop, while other
 * events are passed on one by one.
 */
#include "app/message_loop.h"

#include "app/start_up.h"
#include "platform/platform.h"
#include "screens/window_events.h"

void runMessageLoop() {
    for (;;) {
        const platform::WindowEvent event = platform::windowNextEvent();
        if (event == platform::WindowEvent::closeRequested) {
            shutDown();
            return;
        }
        handleWindowEvent(event);
    }
}
