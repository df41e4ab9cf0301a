// Keeps the system's sound libraries from talking on stderr.
#pragma once

namespace sdl {

// Any thread, before SDL's audio starts: on a machine without a sound card,
// ALSA's library prints its failed search for one ("ALSA lib ... cannot
// find card", eight lines and more) when SDL asks it for a device. The game
// then simply plays no sound, and says nothing. Once per process.
void quietAudioLibraries();

}  // namespace sdl
