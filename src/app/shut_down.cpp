#include "app/data_files.h"
#include "app/play_control.h"
#include "app/start_up.h"
#include "game/file_places.h"
#include "input/keyboard.h"
#include "platform/platform.h"
#include "video/display.h"

void shutDown() {
    platform::soundStop();
    g_running.store(0);
    // The frame thread ends its frame while the sound plays; the devices go
    // only after both.
    platform::soundPlaySync(dataFilePath(kClosingSoundFile).text);
    if (g_frameThread.joinable()) g_frameThread.join();
    delete g_display;
    g_display = nullptr;
    delete g_keyboard;
    g_keyboard = nullptr;
    platform::windowDestroy();
    platform::cursorShow(true);
}
