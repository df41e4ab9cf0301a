#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/platform.h"
#include "platform/sdl/disk_audio.h"
#include "support/temp_dir.h"
#include "support/wav_bytes.h"

namespace {

class SdlSoundTest : public DiskAudioTest {};

TEST_F(SdlSoundTest, PlaysTheWholeSoundBeforeReturning) {
    // 16-bit stereo at 44100 Hz: a format the device takes unconverted.
    WavLayout layout;
    layout.channels = 2;
    layout.sampleRate = 44100;
    layout.bitsPerSample = 16;
    const auto samples = countingSamples(4 * 44100 / 5);  // 200 ms
    writeFileBytes(dir.path() / "closing.wav", wavFile(layout, samples));

    platform::soundPlaySync("closing.wav");

    // The device writes silence while it waits to be started, and on a busy
    // machine it may get to that before the sound is queued: the sound comes
    // whole and in order, after any such silence.
    const auto played = readFileBytes(output);
    ASSERT_GE(played.size(), samples.size());
    const auto start = std::search(played.begin(), played.end(), samples.begin(), samples.end());
    ASSERT_NE(start, played.end()) << "the whole sound, in order";
    EXPECT_TRUE(std::all_of(played.begin(), start, [](uint8_t b) { return b == 0; })) << "only silence before it";
}

// No sound device at all: ALSA with an empty configuration finds none, on
// any machine. The sound is simply not heard; nothing is said about it.
TEST_F(SdlSoundTest, WithoutASoundDeviceNothingIsSaid) {
    writeFileBytes(dir.path() / "no_devices.conf", {});
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    setenv("ALSA_CONFIG_PATH", (dir.path() / "no_devices.conf").c_str(), 1);
    writeFileBytes(dir.path() / "closing.wav", wavFile(WavLayout{}, countingSamples(800)));

    testing::internal::CaptureStderr();
    platform::soundPlaySync("closing.wav");
    const std::string said = testing::internal::GetCapturedStderr();
    unsetenv("ALSA_CONFIG_PATH");
    EXPECT_EQ(said, "");
}

TEST_F(SdlSoundTest, MissingOrBrokenFileReturnsWithoutPlaying) {
    writeFileBytes(dir.path() / "broken.wav", {'R', 'I', 'F', 'F', 0, 0});
    platform::soundPlaySync("missing.wav");
    platform::soundPlaySync("broken.wav");
    platform::soundPlaySync(nullptr);
    EXPECT_FALSE(std::filesystem::exists(output)) << "no device was opened";
}

TEST_F(SdlSoundTest, StopEndsALongSound) {
    const auto samples = countingSamples(8000 * 60);  // a minute at 8000 Hz
    writeFileBytes(dir.path() / "long.wav", wavFile(WavLayout{}, samples));
    std::thread stopper([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        platform::soundStop();
    });
    const auto start = std::chrono::steady_clock::now();
    platform::soundPlaySync("long.wav");
    const auto took = std::chrono::steady_clock::now() - start;
    stopper.join();
    // Far from the minute the sound lasts, however loaded the machine.
    EXPECT_LT(took, std::chrono::seconds(30));
}

std::atomic<int> s_asked{0};
bool stopOnTheThirdAsk() { return ++s_asked >= 3; }

// A minute of sound, cut by the limit or by the caller's early stop.
TEST_F(SdlSoundTest, LimitOrEarlyStopEndsALongSound) {
    const auto samples = countingSamples(8000 * 60);
    writeFileBytes(dir.path() / "long.wav", wavFile(WavLayout{}, samples));
    for (bool early : {false, true}) {
        SCOPED_TRACE(early ? "early stop" : "limit");
        s_asked = 0;
        const auto start = std::chrono::steady_clock::now();
        platform::soundPlaySync("long.wav", early ? -1 : 300, early ? stopOnTheThirdAsk : nullptr);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
        if (early) {
            EXPECT_EQ(s_asked.load(), 3);
        }
    }
}

TEST(SdlSound, NoAudioDeviceReturnsAtOnce) {
    TempDir dir;
    ASSERT_TRUE(dir.ok());
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    writeFileBytes(dir.path() / "closing.wav", wavFile(WavLayout{}, countingSamples(8000 * 60)));
    const auto start = std::chrono::steady_clock::now();
    platform::soundPlaySync("closing.wav");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

}  // namespace
