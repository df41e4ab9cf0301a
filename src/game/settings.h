// The settings the game keeps between starts (the sound switch and others),
// each a name with one of a few values it takes. Read and changed on the
// frame thread once the game runs; loaded before it starts. The file that
// keeps them is settings_file.h's business.
#pragma once

#include <cstdint>
#include <string>

// The value of the setting name as the game spells it ("on", "off", ...);
// "" for a name the game does not know.
const char* settingValue(const char* name);
// true when the setting's value is "on".
bool settingOn(const char* name);
// The value as a whole number; fallback when it is a word ("auto") or the
// name is unknown.
int32_t settingNumber(const char* name, int32_t fallback);

// Gives a setting one of the values it takes (case does not matter) and
// keeps the settings when that changed something. false, and nothing
// changed, for an unknown name or a value the setting does not take.
bool changeSetting(const char* name, const char* value);
void changeSettingOn(const char* name, bool on);
// The setting's next value, in the order the setting lists them, after the
// last the first again; kept like any change.
void stepSetting(const char* name);

// Every setting back to its default, nothing kept (a fresh start, tests).
void resetSettings();

// Takes the settings from the text of a settings file: "name = value" lines;
// blank lines and lines starting with '#' say nothing. Each line the game
// cannot use (no '=', an unknown name, a value the setting does not take) is
// ignored, and a message naming it is added to problems, one line each, with
// fileName in front.
void applySettingsText(const std::string& text, const char* fileName, std::string& problems);
// Every setting as a settings file holds it, in the game's order.
std::string settingsText();
