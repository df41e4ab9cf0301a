#pragma once

#include <cstdint>

#include "input/key_state.h"

extern int32_t g_editSeat;
extern int32_t g_savedKey;
extern char g_savedName[20];
// Per key code: 0 a key capture may take it; -1 never a turn key (code 0,
// PAUSE); n > 0 the turn key of another seat steered by keys, shown as
// PLAYER n; kOwnOtherKey the edited seat's key for the other side.
constexpr int32_t kOwnOtherKey = -2;
extern int32_t g_keyReservations[kKeyCodeCount];
// The held key of another seat that the running capture's prompt names; 0 none.
extern int32_t g_refusedKey;

void drawPlayerSetup(int seat, int mode);
void playerSetupKeys(const KeyState& keys);
void startLeftKeyCapture();
void startRightKeyCapture();
void leftKeyCaptureKeys(const KeyState& keys);
void rightKeyCaptureKeys(const KeyState& keys);
void startNameEdit();
void nameEditKeys(const KeyState& keys);
void drawColorFrame();
void resetKeyReservations();
