// Save games: "save1.dat" to "save9.dat" in the game folder, ten record
// images, no header.
#pragma once

void saveGame(int number);
void loadGame(int number);
