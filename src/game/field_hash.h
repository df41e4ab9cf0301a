// A 64-bit fingerprint of the playing field, to tell two rounds' ends apart.
#pragma once

#include <cstdint>

class Display;

// FNV-1a over the width x height pixels, row by row; the row padding of the
// pitch is left out, so the figure does not depend on the buffer's layout.
uint64_t fieldHash(const Display& display);
