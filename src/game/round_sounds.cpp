#include "game/round_sounds.h"

#include "game/settings.h"
#include "platform/platform.h"

namespace {

constexpr const char* kSoundSetting = "sound";

void post(platform::SoundCue cue) {
    if (soundSwitchedOn()) platform::soundCuePost(cue);
}

}  // namespace

void soundGetReady() { post(platform::SoundCue::getReady); }
void soundCrash() { post(platform::SoundCue::crash); }
void soundEscape() { post(platform::SoundCue::escape); }
void soundRoundEnd() { post(platform::SoundCue::roundEnd); }
void soundMatchWon() { post(platform::SoundCue::matchWon); }

bool soundSwitchedOn() { return settingOn(kSoundSetting); }

void switchSound() {
    const bool on = !soundSwitchedOn();
    changeSettingOn(kSoundSetting, on);
    if (!on) platform::soundCuesSilence();
}
