// What the players hear of a round. The game only says what happened; the
// platform mixes it, and no call here waits for the sound device. Each is
// heard only while the sound is switched on.
#pragma once

void soundGetReady();  // the names are up: one second to the start
void soundCrash();
void soundEscape();
void soundRoundEnd();  // a scored round is over
void soundMatchWon();  // the winner screen; it ends a round's end sound that still plays

// The sound switch (M on the main menu and the setup screen), kept in
// brask.conf. Switching off also ends what still plays.
bool soundSwitchedOn();
void switchSound();
