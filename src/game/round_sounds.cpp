/*
 * Passes the sounds of a round to the platform if the switch in force is on, and hands two of them
 * to a relay as well. The switch in force is the followed one while s_followed is 0 or 1, and the
 * game's own setting otherwise.
 */
#include "game/round_sounds.h"

#include <atomic>

#include "game/settings.h"
#include "platform/platform.h"

namespace {

constexpr const char* kSoundSetting = "sound";
std::atomic<int> s_followed{-1};  // the host's switch a joined game follows; -1 none
void (*s_relay)(platform::SoundCue) = nullptr;  // the frame thread's alone

void post(platform::SoundCue cue) {
    if (soundSwitchedOn()) platform::soundCuePost(cue);
}

void postAndRelay(platform::SoundCue cue) {
    // post does the switch test itself, so the relay below runs even when this machine is silent.
    post(cue);
    if (s_relay != nullptr) s_relay(cue);
}

}  // namespace

void soundGetReady() { postAndRelay(platform::SoundCue::getReady); }
void soundCrash() { post(platform::SoundCue::crash); }
void soundEscape() { post(platform::SoundCue::escape); }
void soundRoundEnd() { post(platform::SoundCue::roundEnd); }
void soundMatchWon() { postAndRelay(platform::SoundCue::matchWon); }

void relaySoundCues(void (*relay)(platform::SoundCue cue)) { s_relay = relay; }

bool soundSwitchedOn() {
    const int followed = s_followed.load();
    return followed >= 0 ? followed != 0 : settingOn(kSoundSetting);
}

void followSoundSwitch(int on) {
    // Folds the argument to -1, 0 or 1: 5 is stored as 1, -3 as -1.
    s_followed.store(on < 0 ? -1 : on != 0 ? 1 : 0);
    // Asks for the switch in force, so going back to an own setting of off silences too.
    if (!soundSwitchedOn()) platform::soundCuesSilence();
}

void switchSound() {
    const bool on = !soundSwitchedOn();
    changeSettingOn(kSoundSetting, on);
    if (!on) platform::soundCuesSilence();
}
