// The ten seats: creation, defaults, start positions.
#pragma once

// Creates the ten seats over g_display's back buffer with their defaults and
// default keys; seats 0 and 1 active.
void createRoster();
// Default name, the seat's own colour, human, inactive, statistics and round flags 0.
// Keys, position, turn counters and computer-player values stay.
void resetSeat(int seat);
// Whether the seat's turn keys are the ones createRoster gives it.
bool hasDefaultKeys(int seat);
// Start point and heading of every seat, active or not.
void setStartPositions();
