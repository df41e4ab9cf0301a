// Save games: "save1.dat" to "save9.dat" in the game folder, ten record
// images, no header.
#pragma once

// What became of a save or a load, for the player to read.
enum class SaveOutcome {
    done,          // written, or loaded
    notFound,      // nothing to load under that name (or the folder is gone)
    notASaveGame,  // not a regular file of exactly ten records
    noPermission,  // the player may not read it, or may not replace it
    diskFull,      // no room left for the new save; the old one is kept
    failed,        // any other failure; nothing changed
};

SaveOutcome saveGame(int number);
// Loads the whole file or nothing: anything but a regular file of exactly
// ten records leaves every seat as it was.
SaveOutcome loadGame(int number);
