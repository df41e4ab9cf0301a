// The game's data files and the folder they are looked for in.
#pragma once

#include <string>

constexpr const char* kTitlePictureFile = "quelm4ra.bmp";
constexpr const char* kPaletteFile = "palette.bmp";
constexpr const char* kClosingSoundFile = "delay.wav";
// The round sounds, in the order of platform::SoundCue.
constexpr const char* kRoundSoundFiles[] = {"getready.wav", "crash.wav", "escape.wav", "roundend.wav",
                                            "matchwon.wav"};

// The folder the data files are read from (the file places' data folder),
// as an absolute path.
std::string dataFolder();

// One line for each data file in folder that is missing, cannot be read or
// holds nothing the game can use (a cut or random file), naming the file,
// the folder and what the game goes on without; empty when all are fine.
// Nothing is opened that could block.
std::string dataFileProblems(const std::string& folder);
