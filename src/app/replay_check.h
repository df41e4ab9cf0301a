// Checks a replay without a window: the round is played again on a back
// buffer in memory, as fast as the machine goes, on the calling thread.
#pragma once

#include <cstdio>

constexpr int kReplayMatches = 0;
constexpr int kReplayDiffers = 1;
constexpr int kReplayInvalid = 2;

// Prints the replayed round as the statistics screen shows it, the frame
// count and the field hash, and whether that is the recorded outcome.
// kReplayMatches, kReplayDiffers, or kReplayInvalid (with the reason on
// errors). It makes its own display, keyboard and seats and needs no
// platform device; the global devices, seats and explosions are put back
// afterwards, while settings, round counters and the generator keep what
// the replayed round left.
int checkReplay(const char* fileName, std::FILE* out, std::FILE* errors);
