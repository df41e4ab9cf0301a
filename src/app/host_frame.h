// The host's side of the frame thread: the joined machines' keys mixed into
// every poll (late by the input delay, like the host's own), each frame of a
// round handed to the network thread, and the screens outside a round.
#pragma once

// Before the frame thread starts, and after it has ended.
void hostFrameStart();
void hostFrameStop();
// After the frame's first poll, before the recorder notes it.
void hostAfterPoll(bool play);
// After each extra poll of a play frame.
void hostAfterExtraPoll();
// After the play step and the round's end, before anything else draws.
void hostAfterPlay();
// Just before the frame's present: the hosting line on the setup screen.
void hostBeforePresent();
// Machines in the game, the host included.
int hostMachineCount();
