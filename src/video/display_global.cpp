/*
 * Defines the display pointer that drawing code shares, initially null.
 */
#include "video/display.h"

Display* g_display = nullptr;
