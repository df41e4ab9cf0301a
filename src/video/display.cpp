#include "video/display.h"

// Placeholder until the display device lands.
Display::~Display() { release(); }
void Display::release() {}
