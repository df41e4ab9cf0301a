// What the players hear of a round. The game only says what happened; the
// platform mixes it, and no call here waits for the sound device. Each is
// heard only while the sound is switched on.
#pragma once

#include "platform/platform.h"

void soundGetReady();  // the names are up: one second to the start
void soundCrash();
void soundEscape();
void soundRoundEnd();  // a scored round is over
void soundMatchWon();  // the winner screen; it ends a round's end sound that still plays

// The sound switch (M on the main menu and the setup screen), kept in
// brask.conf. Switching off also ends what still plays.
bool soundSwitchedOn();
void switchSound();
// A joined game hears, or not, as the host's switch says (true or false)
// for as long as it follows it (not from -1 on); its own brask.conf keeps
// its own switch.
void followSoundSwitch(int on);
// A hosting game hands its joined machines the cues they cannot tell for
// themselves (get ready, the match's winner): relay gets each as it comes,
// whatever the switch says, as the machines follow the switch anyway.
// nullptr for none.
void relaySoundCues(void (*relay)(platform::SoundCue cue));
