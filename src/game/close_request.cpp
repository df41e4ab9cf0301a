#include "game/close_request.h"

#include "platform/platform.h"

// Kept apart from start-up so that screens can ask for the close without
// reaching up into the start-up.
void requestClose() { platform::windowRequestClose(); }
