// The sound played as the game closes: a falling tone that echoes away.
#pragma once

#include <cstdint>
#include <vector>

std::vector<int16_t> synthesiseClosingSound(int sampleRate);
