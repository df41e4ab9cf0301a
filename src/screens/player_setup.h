#pragma once

#include <cstdint>

#include "input/key_state.h"

extern int32_t g_editSeat;
extern int32_t g_savedKey;
extern char g_savedName[20];
extern int32_t g_keyReservations[kKeyCodeCount];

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
