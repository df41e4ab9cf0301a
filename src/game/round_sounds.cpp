#include "game/round_sounds.h"

#include <atomic>

#include "game/settings.h"
#include "platform/platform.h"

namespace {

constexpr const char* kSoundSetting = "sound";
std::atomic<int> s_followed{-1};  // the host's switch a joined game follows; -1 none

void post(platform::SoundCue cue) {
    if (soundSwitchedOn()) platform::soundCuePost(cue);
}

}  // namespace

void soundGetReady() { post(platform::SoundCue::getReady); }
void soundCrash() { post(platform::SoundCue::crash); }
void soundEscape() { post(platform::SoundCue::escape); }
void soundRoundEnd() { post(platform::SoundCue::roundEnd); }
void soundMatchWon() { post(platform::SoundCue::matchWon); }

bool soundSwitchedOn() {
    const int followed = s_followed.load();
    return followed >= 0 ? followed != 0 : settingOn(kSoundSetting);
}

void followSoundSwitch(int on) {
    s_followed.store(on < 0 ? -1 : on != 0 ? 1 : 0);
    if (!soundSwitchedOn()) platform::soundCuesSilence();
}

void switchSound() {
    const bool on = !soundSwitchedOn();
    changeSettingOn(kSoundSetting, on);
    if (!on) platform::soundCuesSilence();
}
