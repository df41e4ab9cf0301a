#include "app/start_up.h"
#include "platform/platform.h"

// Kept apart from start-up so that screens can ask for the close without
// pulling the whole start-up into what they link.
void requestClose() { platform::windowRequestClose(); }
