// The game's files (brask.conf above all) in a fresh folder of the test's
// own, the settings at their defaults; the settings are written out and
// everything is put back when it goes.
#pragma once

#include "game/settings.h"
#include "game/settings_file.h"
#include "platform/file_places.h"
#include "support/temp_dir.h"

class OwnSettingsFolder {
public:
    OwnSettingsFolder() {
        g_filePlaces = FilePlaces{};
        resetSettings();
    }
    ~OwnSettingsFolder() {
        flushSettings();
        resetSettings();
        g_filePlaces = previous_;
    }
    OwnSettingsFolder(const OwnSettingsFolder&) = delete;
    OwnSettingsFolder& operator=(const OwnSettingsFolder&) = delete;

    bool ok() const { return dir_.ok(); }

private:
    TempDir dir_;
    FilePlaces previous_ = g_filePlaces;
};
