/*
 * Drives a 16000 Hz stereo mixer without a sound device, through both of its ways to move time:
 * Advance, which takes seconds, and Render, which fills interleaved samples. The clips are made in
 * memory from known values, so end times and mixed samples can be worked out by hand. Voices that
 * end, by running out or by being cut, reach the listener set by the fixture, which collects them
 * in `ended` for the tests to compare with the mixer's own answers.
 */
#include "engine/audio/AudioMixer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// `frames` frames of one value, so a mix can be checked sample by sample.
std::shared_ptr<const AudioClip> Constant(float value, size_t frames, int rate = 8000, int channels = 1) {
    std::string error;
    auto clip = AudioClip::FromSamples("constant", std::vector<float>(frames * static_cast<size_t>(channels), value),
                                       channels, rate, error);
    EXPECT_TRUE(clip) << error;
    return clip;
}

// Sample i is i / frames, so the ramp stops short of 1: four frames give 0, 0.25, 0.5 and 0.75.
std::shared_ptr<const AudioClip> Ramp(size_t frames, int rate) {
    std::vector<float> samples(frames);
    for (size_t i = 0; i < frames; ++i) samples[i] = static_cast<float>(i) / static_cast<float>(frames);
    std::string error;
    auto clip = AudioClip::FromSamples("ramp", std::move(samples), 1, rate, error);
    EXPECT_TRUE(clip) << error;
    return clip;
}

// At counts seconds from the start of the Advance or Render step in which the voice ended, not
// from when it began. Finished is false for a voice that was cut before its end.
struct Ended {
    AudioMixer::VoiceId Voice;
    double At;
    bool Finished;
};

class AudioMixerTest : public ::testing::Test {
protected:
    AudioMixerTest() {
        mixer.SetEndListener([this](AudioMixer::VoiceId voice, double at, bool finished) {
            ended.push_back({voice, at, finished});
        });
    }
    AudioMixer mixer{16000, 2};
    // Must stay below mixer: members are built in the order they are declared, and this one calls
    // it.
    AudioMixer::SourceId source = mixer.CreateSource();
    std::vector<Ended> ended;
};

TEST_F(AudioMixerTest, AOneShotEndsExactlyWhenItsLengthHasPlayedAtItsPitch) {
    // 0.25 s at 8000 Hz; at pitch 2 it lasts 0.125 s.
    struct Case {
        float Pitch;
        double Lasts;
    };
    for (const Case c : {Case{1.0f, 0.25}, Case{2.0f, 0.125}, Case{0.5f, 0.5}}) {
        ended.clear();
        mixer.SetPitch(source, c.Pitch);
        const auto voice = mixer.PlayOneShot(source, Constant(0.5f, 2000, 8000), 1.0f);
        // The two steps straddle the end: the first stops 0.01 s short of it, so the second, 0.02
        // s long, must report the end 0.01 s in.
        mixer.Advance(c.Lasts - 0.01);
        EXPECT_TRUE(ended.empty()) << c.Pitch;
        mixer.Advance(0.02);
        ASSERT_EQ(ended.size(), 1u) << c.Pitch;
        EXPECT_EQ(ended[0].Voice, voice);
        EXPECT_NEAR(ended[0].At, 0.01, 1e-9) << "ended inside the step, where its length ran out";
        EXPECT_TRUE(ended[0].Finished);
        EXPECT_EQ(mixer.VoiceCount(), 0u);
    }
}

TEST_F(AudioMixerTest, ALoopWrapsAndKeepsPlayingUntilStopped) {
    mixer.Play(source, Constant(0.5f, 8000), true); // 1 s
    mixer.Advance(2.5);
    EXPECT_TRUE(mixer.IsPlaying(source));
    // 2.5 s of a 1 s loop is two full passes and half of a third.
    EXPECT_NEAR(mixer.PlaybackTime(source), 0.5, 1e-9);
    // The position is kept when looping is turned off, so 0.5 s remain and the 0.6 s step outlasts
    // them.
    mixer.SetLoop(source, false);
    mixer.Advance(0.6);
    EXPECT_FALSE(mixer.IsPlaying(source)) << "once no longer looping it ends at its end";
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_NEAR(ended[0].At, 0.5, 1e-9);
}

TEST_F(AudioMixerTest, PlayStartsTheMainClipFromItsBeginningAndReplacesTheOneBefore) {
    const auto first = mixer.Play(source, Constant(0.5f, 5000), true);
    // The clip lasts 5000 / 8000 = 0.625 s, so 1.5 s puts it 0.25 s into its third pass, and the
    // 0.0 below can only come from a fresh start. As it loops, only the replacement can have ended
    // it.
    mixer.Advance(1.5);
    const auto second = mixer.Play(source, Constant(0.5f, 5000), true);
    EXPECT_NE(first, second);
    EXPECT_EQ(mixer.PlaybackTime(source), 0.0);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].Voice, first);
    EXPECT_FALSE(ended[0].Finished);
}

TEST_F(AudioMixerTest, ADisabledSourceStopsEverythingAndRefusesToPlay) {
    mixer.Play(source, Constant(0.5f, 5000), true);
    mixer.PlayOneShot(source, Constant(0.5f, 5000), 1.0f);
    mixer.SetEnabled(source, false);
    EXPECT_EQ(mixer.VoiceCount(), 0u);
    EXPECT_EQ(ended.size(), 2u);
    // A voice id of 0 means that nothing was started.
    EXPECT_EQ(mixer.Play(source, Constant(0.5f, 10), false), 0u);
    EXPECT_EQ(mixer.PlayOneShot(source, Constant(0.5f, 10), 1.0f), 0u);
    mixer.SetEnabled(source, true);
    EXPECT_NE(mixer.PlayOneShot(source, Constant(0.5f, 10), 1.0f), 0u);
}

TEST_F(AudioMixerTest, RenderAddsVoicesAtSourceVolumeTimesTheirScaleAndClamps) {
    mixer.SetVolume(source, 0.5f);
    mixer.Play(source, Constant(0.4f, 100, 8000), true);
    mixer.PlayOneShot(source, Constant(0.4f, 100, 8000), 0.5f);
    // Filled with 9 so that a Render which added to the buffer, or left part of it unwritten,
    // would show. The voices give 0.2 + 0.1 = 0.3.
    std::vector<float> out(2 * 4, 9.0f);
    mixer.Render(out.data(), 4);
    for (float s : out) EXPECT_FLOAT_EQ(s, 0.4f * 0.5f + 0.4f * 0.5f * 0.5f);

    const auto loud = mixer.CreateSource();
    // The first two voices still sound, 8 output frames being far less than their 200, so the sum
    // would be 3.0 + 0.3 = 3.3 without the clamp.
    mixer.PlayOneShot(loud, Constant(1.0f, 100, 8000), 3.0f);
    mixer.Render(out.data(), 4);
    for (float s : out) EXPECT_FLOAT_EQ(s, 1.0f) << "clamped, never wrapped";
}

TEST_F(AudioMixerTest, RenderResamplesLinearlyAndEndsTheVoiceAtTheSameTimeAsAdvanceWould) {
    // An 8000 Hz ramp on a 16000 Hz output: every other output sample falls halfway.
    mixer.PlayOneShot(source, Ramp(4, 8000), 1.0f);
    std::vector<float> out(2 * 10, 0.0f);
    mixer.Render(out.data(), 10);
    // Each output frame moves half a clip frame. Output 7 falls at 3.5, past the last sample with
    // nothing after it, so 0.75 is held; from output 8 on the voice has ended and the rest is
    // silent.
    const std::vector<float> left = {0.0f, 0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f, 0.75f, 0.0f, 0.0f};
    for (size_t i = 0; i < left.size(); ++i) {
        EXPECT_FLOAT_EQ(out[2 * i], left[i]) << i;
        EXPECT_FLOAT_EQ(out[2 * i + 1], left[i]) << "a mono clip sounds on both sides, " << i;
    }
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_NEAR(ended[0].At, 8.0 / 16000.0, 1e-12) << "4 frames at 8000 Hz last half a millisecond";
}

TEST_F(AudioMixerTest, ALoopReadsAcrossItsSeamIntoItsStart) {
    mixer.Play(source, Ramp(4, 8000), true);
    std::vector<float> out(2 * 10, 0.0f);
    mixer.Render(out.data(), 10);
    // Output 7 again falls at 3.5, but a loop blends with its first sample: (0.75 + 0) / 2 =
    // 0.375. Output 8 is then position 4, which wraps to 0.
    EXPECT_FLOAT_EQ(out[2 * 7], 0.375f) << "halfway from the last sample back to the first";
    EXPECT_FLOAT_EQ(out[2 * 8], 0.0f);
    EXPECT_FLOAT_EQ(out[2 * 9], 0.125f);
}

TEST_F(AudioMixerTest, ABurstOfOneShotsCutsTheOldestBeyondTheVoiceLimit) {
    std::vector<AudioMixer::VoiceId> voices;
    // No time passes between the plays, so no voice runs out by itself and the three ends below
    // can only come from the limit, oldest first.
    for (size_t i = 0; i < AudioMixer::MaxVoices + 3; ++i) voices.push_back(mixer.PlayOneShot(source, Constant(0.1f, 5000), 1.0f));
    EXPECT_EQ(mixer.VoiceCount(), AudioMixer::MaxVoices);
    ASSERT_EQ(ended.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(ended[i].Voice, voices[i]);
        EXPECT_FALSE(ended[i].Finished);
    }
}

TEST_F(AudioMixerTest, OutOfRangeSettingsAreHeldInsideTheirRange) {
    mixer.SetVolume(source, 7.0f);
    // A pitch of 0 would leave a voice standing still and never ending, so it is raised to
    // MinPitch.
    mixer.SetPitch(source, 0.0f);
    EXPECT_EQ(mixer.Find(source)->Volume, 1.0f);
    EXPECT_EQ(mixer.Find(source)->Pitch, AudioMixer::MinPitch);
    mixer.SetVolume(source, -1.0f);
    mixer.SetPitch(source, 100.0f);
    EXPECT_EQ(mixer.Find(source)->Volume, 0.0f);
    EXPECT_EQ(mixer.Find(source)->Pitch, AudioMixer::MaxPitch);
    EXPECT_EQ(mixer.Play(99, Constant(0.1f, 10), false), 0u) << "an unknown source plays nothing";
}

} // namespace
