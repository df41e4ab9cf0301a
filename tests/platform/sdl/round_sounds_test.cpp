// The round sounds on SDL's disk audio driver.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "platform/sdl/disk_audio.h"
#include "support/temp_dir.h"
#include "support/wav_bytes.h"

namespace {

using Clock = std::chrono::steady_clock;

// 16-bit mono samples that differ from one to the next, as WAV bytes.
std::vector<uint8_t> distinctSamples(size_t count) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < count; ++i) appendLe(bytes, static_cast<uint16_t>(i * 37 + 500), 2);
    return bytes;
}

// The same samples as the device plays them: each in both channels.
std::vector<uint8_t> asStereo(const std::vector<uint8_t>& mono) {
    std::vector<uint8_t> stereo;
    for (size_t i = 0; i + 1 < mono.size(); i += 2) stereo.insert(stereo.end(), {mono[i], mono[i + 1], mono[i], mono[i + 1]});
    return stereo;
}

// The most frames in a row, from byte from on, whose left channel is loud.
size_t longestLoudRun(const std::vector<uint8_t>& played, size_t from) {
    size_t longest = 0;
    size_t run = 0;
    for (size_t i = from - from % 4; i + 3 < played.size(); i += 4) {
        const int16_t left = static_cast<int16_t>(played[i] | played[i + 1] << 8);
        run = left > 10000 ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

bool contains(const std::vector<uint8_t>& haystack, const std::vector<uint8_t>& needle) {
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

class SdlRoundSoundsTest : public DiskAudioTest {
protected:
    void TearDown() override { platform::soundCuesClose(); }

    // The cue files: crash.wav as the device plays it, escape.wav at another
    // rate and width, which the game converts; the other cues have no file.
    void open() {
        WavLayout wide;
        wide.sampleRate = 44100;
        wide.bitsPerSample = 16;
        crash = distinctSamples(2000);
        writeFileBytes(dir.path() / "crash.wav", wavFile(wide, crash));
        writeFileBytes(dir.path() / "escape.wav", wavFile(WavLayout{}, std::vector<uint8_t>(800, 250)));
        files = {"missing.wav", (dir.path() / "crash.wav").string(), (dir.path() / "escape.wav").string(),
                 "missing.wav", "missing.wav"};
        const char* names[platform::kSoundCueCount];
        for (int i = 0; i < platform::kSoundCueCount; ++i) names[i] = files[size_t(i)].c_str();
        platform::soundCuesOpen(names);
    }

    // Posts the cue until the device's output holds what is looked for; the
    // device opens on a thread of its own, and a cue before that is lost.
    bool postUntilPlayed(platform::SoundCue cue, const std::vector<uint8_t>& played) {
        const auto giveUp = Clock::now() + std::chrono::seconds(20);
        while (Clock::now() < giveUp) {
            platform::soundCuePost(cue);
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            if (contains(readFileBytes(output), played)) return true;
        }
        return false;
    }

    std::vector<std::string> files;
    std::vector<uint8_t> crash;
};

TEST_F(SdlRoundSoundsTest, ACuePlaysItsFileWholeInBothChannels) {
    open();
    EXPECT_TRUE(postUntilPlayed(platform::SoundCue::crash, asStereo(crash)));
}

// 8 bits at 8000 Hz become 16 bits at the device's rate: 100 ms of a steady
// level, some 4400 frames of one value well above silence.
TEST_F(SdlRoundSoundsTest, AFileOfAnotherFormatIsConverted) {
    open();
    ASSERT_TRUE(postUntilPlayed(platform::SoundCue::crash, asStereo(crash)));
    const size_t before = readFileBytes(output).size();
    platform::soundCuePost(platform::SoundCue::escape);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    const std::vector<uint8_t> played = readFileBytes(output);
    ASSERT_GT(played.size(), before);
    const size_t longest = longestLoudRun(played, before);
    EXPECT_GT(longest, 4000u);
    EXPECT_LT(longest, 4800u);
}

TEST_F(SdlRoundSoundsTest, SilenceEndsWhatPlays) {
    open();
    ASSERT_TRUE(postUntilPlayed(platform::SoundCue::crash, asStereo(crash)));
    const size_t before = readFileBytes(output).size();
    platform::soundCuePost(platform::SoundCue::escape);
    platform::soundCuesSilence();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Taken in one mix, the escape ends before a single frame of it is heard.
    EXPECT_EQ(longestLoudRun(readFileBytes(output), before), 0u);
}

TEST(SdlRoundSounds, NoAudioDeviceIsSilentAndClosesAtOnce) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    const char* names[platform::kSoundCueCount] = {"a.wav", "b.wav", "c.wav", "d.wav", "e.wav"};
    const auto start = Clock::now();
    platform::soundCuesOpen(names);
    for (int i = 0; i < 100; ++i) platform::soundCuePost(platform::SoundCue::crash);
    platform::soundCuesSilence();
    platform::soundCuesClose();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(30));
}

}  // namespace
