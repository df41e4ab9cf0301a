// The setup screen's lines about a hosted game: where and with which code to
// join, how many machines play, and which machine left last.
#pragma once

// Draws them at the top of the setup screen while its text output is open;
// nothing when the game is not hosting.
void drawHostingLines();
// Frame thread: redraws them when what they say has changed while the
// setup screen is shown.
void refreshHostingLines();
