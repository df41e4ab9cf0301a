// The key check screen: every active human seat with its two keys, each lit
// while it is held, and how many keys the keyboard reports at once. Many
// keyboards cannot see every combination of held keys; here the players find
// the keys theirs swallows before a round does.
#pragma once

#include <cstdint>

#include "input/key_state.h"

// What the screen shows now: per key code, bit 7 set while it is drawn as
// held; the keys held in the last poll; the most held at once. Only keys
// pressed on this screen count: one already down as it opened (the TAB)
// counts once it has been let go and pressed again.
extern uint8_t g_keyCheckShown[kKeyCodeCount];
extern int32_t g_keyCheckHeldNow;
extern int32_t g_keyCheckMostHeld;

// Opened with TAB on the setup screen.
void showKeyCheck();
// ESC goes back to the setup screen; every other key only lights.
void keyCheckKeys(const KeyState& keys);
