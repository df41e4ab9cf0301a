// Where the game keeps its files.
//
// Data files (title picture, palette, closing sound) are read from the data
// folder; game files (save games, the last round's replay) are read and
// written in the game folder. Both are the current folder unless
// findFilePlaces chose others: a game started in a folder that holds the title
// picture plays there; otherwise it reads the data installed beside its
// executable (../share/brask) and keeps the player's files in
// $XDG_DATA_HOME/brask, by default ~/.local/share/brask.
#pragma once

#include <cstddef>

constexpr size_t kFilePathSize = 1024;

// A file name with its folder; empty when it would not fit, so that opening
// it fails like opening any file that is not there.
struct FilePath {
    char text[kFilePathSize];
};

struct FilePlaces {
    char dataFolder[kFilePathSize] = "";  // "" is the current folder
    char gameFolder[kFilePathSize] = "";
};

// Set once on the main thread before the game starts; read-only afterwards.
extern FilePlaces g_filePlaces;

// What holds the data files, looked for in the current folder and beside the
// executable. executableFolder "" means unknown; xdgDataHome and home may be
// nullptr (not set).
FilePlaces chooseFilePlaces(const char* executableFolder, const char* xdgDataHome, const char* home);
// The real game's choice, from /proc and the environment, into g_filePlaces.
void findFilePlaces();

// The path of a data file.
FilePath dataFilePath(const char* name);

enum class FileUse { read, write };
// The path of a game file. For writing, the game folder is created first
// (mode 0700) when it is not there yet; the path is empty if that fails.
FilePath gameFilePath(const char* name, FileUse use);
