// The round sounds' mixer, without a device: what it makes of the cues.
#include "platform/cue_mixer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

using platform::CueMixer;
using platform::SoundCue;

std::vector<int16_t> steady(int16_t value, size_t length) { return std::vector<int16_t>(length, value); }

// Mixed output as frames of two channels.
std::vector<int16_t> mixed(CueMixer& mixer, int32_t frames) {
    // Filled with 12345 beforehand, so a sample the mixer left unwritten would not pass for
    // silence.
    std::vector<int16_t> out(static_cast<size_t>(frames) * 2, 12345);
    mixer.mix(out.data(), frames, 2);
    return out;
}

class CueMixerTest : public ::testing::Test {
protected:
    // A fresh mixer for each test, so no voice or sound carries over.
    std::unique_ptr<CueMixer> mixer = std::make_unique<CueMixer>();
};

TEST_F(CueMixerTest, ACueIsItsOwnSamplesInBothChannelsThenSilence) {
    std::vector<int16_t> ramp(700);
    // Rises by 40 a sample, from -14000 to 13960, so a skipped or repeated sample shows.
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<int16_t>(i * 40 - 14000);
    mixer->setSound(SoundCue::crash, ramp);
    EXPECT_EQ(mixed(*mixer, 100), std::vector<int16_t>(200, 0)) << "nothing posted: silence";
    ASSERT_TRUE(mixer->post(SoundCue::crash));
    // The sound lasts 700 frames; the other 300 must be silent.
    const std::vector<int16_t> out = mixed(*mixer, 1000);  // more than one piece of the mix
    for (size_t i = 0; i < 1000; ++i) {
        const int16_t expected = i < ramp.size() ? ramp[i] : 0;
        ASSERT_EQ(out[2 * i], expected) << i;
        ASSERT_EQ(out[2 * i + 1], expected) << i;
    }
    EXPECT_EQ(mixer->voicesPlaying(), 0);
}

TEST_F(CueMixerTest, CuesAtOnceAddUpAndStopAtTheEndsOfTheRange) {
    mixer->setSound(SoundCue::crash, steady(20000, 10));
    mixer->setSound(SoundCue::escape, steady(-300, 20));
    mixer->setSound(SoundCue::roundEnd, steady(-30000, 10));
    mixer->post(SoundCue::crash);
    mixer->post(SoundCue::escape);
    mixer->post(SoundCue::crash);
    std::vector<int16_t> out = mixed(*mixer, 20);
    // The sum would be 39700, which does not fit in 16 bits and would wrap to a negative value if
    // it were not held.
    EXPECT_EQ(out[0], 32767) << "20000 + 20000 - 300, held at the top";
    // Frame 15, left channel: the crashes lasted 10 frames, the escape lasts 20.
    EXPECT_EQ(out[2 * 15], -300) << "the crashes are over";
    mixer->post(SoundCue::roundEnd);
    mixer->post(SoundCue::roundEnd);
    // Both earlier sounds have ended, so the sum is -60000 and is held at the bottom.
    out = mixed(*mixer, 1);
    EXPECT_EQ(out[0], -32768);
    EXPECT_EQ(out[1], -32768);
}

// A voice more than there are: the one that has played longest gives way.
TEST_F(CueMixerTest, WhenEveryVoiceIsBusyTheOldestMakesRoom) {
    mixer->setSound(SoundCue::crash, steady(1, 1000));
    mixer->setSound(SoundCue::escape, steady(100, 1000));
    mixer->post(SoundCue::crash);
    // Makes the crash ten frames older than the voices that follow.
    mixed(*mixer, 10);
    for (int32_t i = 0; i < CueMixer::kVoiceCount; ++i) mixer->post(SoundCue::escape);
    const std::vector<int16_t> out = mixed(*mixer, 1);
    // Had an escape given way instead, the crash would still add its 1 and one 100 would be
    // missing.
    EXPECT_EQ(out[0], 100 * CueMixer::kVoiceCount);
    EXPECT_EQ(mixer->voicesPlaying(), CueMixer::kVoiceCount);
}

TEST_F(CueMixerTest, AMatchWonEndsTheRoundsEndAndSilenceEndsAll) {
    mixer->setSound(SoundCue::roundEnd, steady(1000, 500));
    mixer->setSound(SoundCue::crash, steady(10, 500));
    mixer->setSound(SoundCue::matchWon, steady(3, 500));
    mixer->post(SoundCue::roundEnd);
    mixer->post(SoundCue::crash);
    EXPECT_EQ(mixed(*mixer, 1)[0], 1010);
    mixer->post(SoundCue::matchWon);
    // 3 + 10: the round's end no longer adds its 1000.
    EXPECT_EQ(mixed(*mixer, 1)[0], 13) << "the crash plays on";

    mixer->postSilence();
    mixer->post(SoundCue::crash);  // after the silence: heard
    // Cues and silence take effect in the order posted: the earlier crash and the match won are
    // cut off, and the crash posted afterwards is heard alone.
    EXPECT_EQ(mixed(*mixer, 1)[0], 10);
    EXPECT_EQ(mixer->voicesPlaying(), 1);
}

TEST_F(CueMixerTest, AFullRingRefusesAndAnEmptySoundIsSilent) {
    for (uint32_t i = 0; i < CueMixer::kRingSize; ++i) ASSERT_TRUE(mixer->post(SoundCue::getReady));
    EXPECT_FALSE(mixer->post(SoundCue::getReady));
    // Silence takes a place in the ring like a cue, so a full ring refuses it too.
    EXPECT_FALSE(mixer->postSilence());
    // Mixing empties the ring even when the cues have no samples, and such cues take up no voice.
    EXPECT_EQ(mixed(*mixer, 4), std::vector<int16_t>(8, 0)) << "no sound was set";
    EXPECT_EQ(mixer->voicesPlaying(), 0);
    EXPECT_TRUE(mixer->post(SoundCue::getReady)) << "room again once mixed";
}

// One thread posts while another mixes, as the frame thread and the audio
// callback do: nothing waits, and every cue posted is taken.
TEST_F(CueMixerTest, PostingAndMixingOnTwoThreads) {
    // One sample of value 1, so each cue heard adds exactly 1 to the left channel.
    mixer->setSound(SoundCue::crash, steady(1, 1));
    std::atomic<bool> done{false};
    // Not atomic: the mixing thread alone writes it until join(), and this thread reads it after
    // that.
    int64_t heard = 0;
    std::thread mixing([&] {
        std::vector<int16_t> out(64);
        while (!done.load()) {
            mixer->mix(out.data(), 32, 2);
            for (size_t i = 0; i < out.size(); i += 2) heard += out[i];
        }
    });
    int posted = 0;
    for (int i = 0; i < 5000; ++i) {
        while (!mixer->post(SoundCue::crash)) std::this_thread::yield();
        ++posted;
        if (i % 4 == 0) std::this_thread::yield();
    }
    done.store(true);
    mixing.join();
    // Takes the cues posted after the other thread's last mix.
    const std::vector<int16_t> rest = mixed(*mixer, 1);
    heard += rest[0];
    // A whole ring's worth of posts succeeds only if nothing was left in it.
    for (uint32_t i = 0; i < CueMixer::kRingSize; ++i) ASSERT_TRUE(mixer->post(SoundCue::crash)) << "all taken";
    EXPECT_GT(heard, 0);
    // May be less than posted, since cues taken in one mix beyond the number of voices push out
    // older ones.
    EXPECT_LE(heard, posted);
}

}  // namespace
