// The phones screen: turns the phone server on, shows the join address as a
// QR code and as text, and lists the phones with their seats. P turns the
// server off and on, X lets every phone go, ESC goes back to the setup screen.
#pragma once

#include "input/key_state.h"

// Opened with P on the setup screen; turns the server on when it is off.
void showPhones();
void phonesKeys(const KeyState& keys);
