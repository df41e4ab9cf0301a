// "brask.conf" in the game folder: the settings kept between starts, as
// "name = value" lines. Read once at start-up; rewritten whole, atomically
// like a save game, after every change, on a thread of its own so that no
// frame waits for the disk.
#pragma once

#include <cstdio>

constexpr const char* kSettingsFile = "brask.conf";

// Main thread, before the frame thread starts. Takes the settings from the
// file; lines it cannot use, and a file it cannot read, are named on
// messages. A missing file leaves every setting at its default, silently.
void loadSettings(std::FILE* messages);
// Any thread, never waits for the disk: the file is brought up to date with
// the settings as they are now. A failure is named on stderr.
void keepSettings();
// Waits until every change so far is in the file (or has failed).
void flushSettings();
