/*
 * Plays short constant-level clips through audio sources and reads back the device's record of
 * them: what started, when, how loud and how it ended. The fixture ties each source to the
 * headless platform's own device, and the tests move time on by running frames of 0.05 s, so
 * starts and ends can be checked to the frame. Plays() still holds sounds that have ended, while
 * Sounding() holds those still going. The last test does without a platform altogether.
 */
#include "engine/audio/AudioSource.h"
#include "engine/audio/HeadlessAudioDevice.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// The frame count is seconds times rate, so 0.25 s at 8000 Hz gives 2000 mono samples.
std::shared_ptr<const AudioClip> Tone(const char* name, double seconds, int rate = 8000) {
    std::string error;
    auto clip = AudioClip::FromSamples(name, std::vector<float>(static_cast<size_t>(seconds * rate), 0.25f), 1, rate, error);
    EXPECT_TRUE(clip) << error;
    return clip;
}

// Sources on the headless platform's own device, at 20 frames a second.
class HeadlessAudioDeviceTest : public ::testing::Test {
protected:
    // Declared first because members are built in this order and both references below are taken
    // from it.
    HeadlessBackend backend{0.05};
    Engine& engine = backend.GetEngine();
    // A cast to a reference throws if the platform hands out another device, so no test goes on
    // with the wrong one.
    HeadlessAudioDevice& device = dynamic_cast<HeadlessAudioDevice&>(backend.GetPlatform().Audio());

    AudioSource& MakeSource(const char* name, std::shared_ptr<const AudioClip> clip = nullptr, bool playOnAwake = false) {
        GameObject& object = engine.CreateObject(name);
        engine.BeginDeferredLifecycle(); // set up before it wakes, as scenes do
        auto& source = object.AddComponent<AudioSource>();
        source.SetClip(std::move(clip));
        source.SetPlayOnAwake(playOnAwake);
        // The source wakes here, so with playOnAwake set its clip is already sounding when it is
        // returned.
        engine.EndDeferredLifecycle();
        return source;
    }
};

TEST_F(HeadlessAudioDeviceTest, AOneShotIsRecordedWithItsLoudnessAndEndsOnTheFrameItsLengthRunsOut) {
    AudioSource& sounds = MakeSource("sounds");
    sounds.SetVolume(0.8f);
    backend.RunFrames(2); // t = 0.1
    sounds.PlayOneShot(Tone("click", 0.25), 0.5f);

    ASSERT_EQ(device.Plays().size(), 1u);
    // A copy, which does not follow the device, so the end is read from Plays() again further
    // down.
    const auto record = device.Plays()[0];
    EXPECT_EQ(record.Clip, "click");
    EXPECT_TRUE(record.OneShot);
    // The source's volume times the one-shot's own: 0.8 * 0.5.
    EXPECT_FLOAT_EQ(record.Loudness(), 0.4f);
    EXPECT_NEAR(record.StartTime, 0.1, 1e-12);

    backend.RunFrames(4); // t = 0.3: 0.2 s in
    EXPECT_EQ(device.Sounding().size(), 1u);
    backend.RunFrames(1); // t = 0.35: its 0.25 s are over
    EXPECT_TRUE(device.Sounding().empty());
    ASSERT_TRUE(device.Plays()[0].EndTime.has_value());
    EXPECT_NEAR(*device.Plays()[0].EndTime - record.StartTime, 0.25, 1e-9);
    EXPECT_TRUE(device.Plays()[0].Finished);
}

TEST_F(HeadlessAudioDeviceTest, AMusicLoopStartsOnEnableAndDisablingStopsItUntilEnabledAgain) {
    AudioSource& music = MakeSource("music", Tone("music", 2.0), true);
    // Set after playback began, so it has to reach the sound already going, which would otherwise
    // end at 2 s.
    music.SetLoop(true);
    EXPECT_TRUE(music.IsPlaying()) << "plays when it wakes";
    backend.RunFrames(50); // 2.5 s: once round and half again
    EXPECT_NEAR(music.Time(), 0.5, 1e-9);

    music.SetEnabled(false);
    EXPECT_FALSE(music.IsPlaying());
    EXPECT_FALSE(device.Plays().back().Finished) << "stopped, not played out";
    backend.RunFrames(5);
    music.SetEnabled(true);
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_EQ(music.Time(), 0.0) << "from the beginning";
    EXPECT_EQ(device.PlayCount("music"), 2);
}

TEST_F(HeadlessAudioDeviceTest, ADisabledSourcePlaysNothingAndSaysSo) {
    AudioSource& sounds = MakeSource("sounds");
    sounds.SetEnabled(false);
    LogCapture log;
    sounds.PlayOneShot(Tone("click", 0.1));
    sounds.SetClip(Tone("music", 1.0));
    sounds.Play();
    EXPECT_TRUE(device.Plays().empty());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "a disabled audio source cannot play: sounds"));
}

TEST_F(HeadlessAudioDeviceTest, PitchBelongsToTheSourceAndChangesWhatAlreadyPlays) {
    AudioSource& sounds = MakeSource("sounds");
    sounds.PlayOneShot(Tone("win", 1.0));
    sounds.SetPitch(2.0f);
    EXPECT_FLOAT_EQ(device.Sounding().at(0).Pitch, 2.0f);
    backend.RunFrames(10); // 0.5 s at double speed: the whole second is played
    EXPECT_TRUE(device.Sounding().empty());
    EXPECT_NEAR(*device.Plays()[0].EndTime - device.Plays()[0].StartTime, 0.5, 1e-9);
}

TEST_F(HeadlessAudioDeviceTest, DestroyingTheObjectStopsItsSounds) {
    AudioSource& music = MakeSource("music", Tone("music", 2.0), true);
    // Kept beforehand, since the reference to the source must not be used once the step below has
    // removed it.
    const auto id = music.DeviceSource();
    ASSERT_NE(device.Source(id), nullptr);
    engine.Destroy(music.GetGameObject());
    backend.Step();
    EXPECT_EQ(device.Source(id), nullptr);
    EXPECT_TRUE(device.Sounding().empty());
}

TEST(HeadlessAudioSourceTest, WithoutAPlatformASourceKeepsItsSettingsAndPlaysNothing) {
    Engine engine;
    auto& source = engine.CreateObject("music").AddComponent<AudioSource>();
    source.SetVolume(0.3f);
    source.PlayOneShot(Tone("click", 0.1));
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_FLOAT_EQ(source.Volume(), 0.3f);
    // Zero stands for no device source.
    EXPECT_EQ(source.DeviceSource(), 0u);
}

} // namespace
