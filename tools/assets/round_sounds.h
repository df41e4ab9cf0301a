// The sounds of a round, short and distinct enough to tell apart with the
// eyes on the arena: the get-ready second's ticks, a crash, an escape, the
// round's end and a match won. Mono 16-bit samples, each peaking at half
// the full scale, so that a few at once still have room.
#pragma once

#include <cstdint>
#include <vector>

std::vector<int16_t> synthesiseGetReady(int sampleRate);
std::vector<int16_t> synthesiseCrash(int sampleRate);
std::vector<int16_t> synthesiseEscape(int sampleRate);
std::vector<int16_t> synthesiseRoundEnd(int sampleRate);
std::vector<int16_t> synthesiseMatchWon(int sampleRate);
