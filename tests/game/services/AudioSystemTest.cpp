/*
 * Checks the audio service's music and sounds switches, its interface sounds and the loading of
 * its clips, on a headless backend whose audio device records what was asked of it. SetUp makes a
 * first start on a fresh data folder, and Build makes the scene from the fixture's flags. The
 * accessors then reach the service, sources, preferences and device of the current run. Flags and
 * the before hook act only on the next start, so a test sets them first and starts again. The
 * folder outlives a restart, which is how stored switches reach the next run.
 */
#include "engine/audio/AudioSource.h"
#include "engine/audio/HeadlessAudioDevice.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "game/services/AudioClipsStorage.h"
#include "game/services/AudioSystem.h"
#include "support/FixedFrames.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using game::AudioSystem;

// Four steps up from tests/game/services/AudioSystemTest.cpp: services, game, tests and then the
// root, where content lies.
const fs::path kContent = fs::path(__FILE__).parent_path().parent_path().parent_path().parent_path() / "content";

// Makes a mono clip of constant level at 8000 samples a second, so 0.1 s is 800 samples. A failure
// marks the test as failed, but the null clip is still returned.
std::shared_ptr<const engine::AudioClip> Tone(const char* name, double seconds) {
    std::string error;
    auto clip = engine::AudioClip::FromSamples(name, std::vector<float>(static_cast<size_t>(seconds * 8000), 0.3f), 1,
                                               8000, error);
    EXPECT_TRUE(clip) << error;
    return clip;
}

// The audio service on its own object with its two sources, as the first
// scene has it, on one player's data folder that outlives restarts.
class AudioSystemTest : public ::testing::Test {
protected:
    testing_support::TempFolder m_Data;
    std::unique_ptr<engine::HeadlessBackend> m_Backend;
    float soundsVolume = 0.8f; // authored, and not 1, so "restored" can be told from "reset"
    // The flags are read by Build, so a change shows only after the next Start or Restart.
    bool withMusic = true;
    bool musicPlaysOnAwake = true;
    bool withSounds = true;
    // Runs before the first scene wakes: preferences left by an earlier run.
    std::function<void(engine::Preferences&)> before;

    void SetUp() override { Start(); }

    // The hook has to run after the backend exists, which owns the preferences, and before the
    // scene loads, when the service reads them. On a second start the caller resets m_Backend
    // first, since make_unique would otherwise construct the new backend while the old one still
    // lives.
    void Start() {
        m_Backend = std::make_unique<engine::HeadlessBackend>(testing_support::FixedFrames(0.1, m_Data));
        if (before) before(Prefs());
        Engine().Scenes().Register("Main", [this](engine::Engine& e) { Build(e); });
        Engine().Scenes().LoadFirst("Main");
    }

    // Quits and starts again, as a player closing and reopening the game.
    void Restart() {
        // Without this the hook would run again and overwrite what the last run stored.
        before = nullptr;
        m_Backend.reset();
        Start();
    }

    void Build(engine::Engine& e) {
        engine::GameObject& object = e.CreateObject("AudioSystem");
        auto& audio = object.AddComponent<AudioSystem>();
        if (withMusic) {
            auto& music = e.CreateObject("Music", &object.GetTransform()).AddComponent<engine::AudioSource>();
            music.SetClip(Tone("music", 2.0));
            music.SetLoop(true);
            music.SetVolume(0.35f);
            music.SetPlayOnAwake(musicPlaysOnAwake);
            audio.SetMusicSource(&music);
        }
        if (withSounds) {
            auto& sounds = e.CreateObject("Sounds", &object.GetTransform()).AddComponent<engine::AudioSource>();
            sounds.SetPlayOnAwake(false);
            sounds.SetVolume(soundsVolume);
            audio.SetSoundsSource(&sounds);
        }
        audio.SetStorage(game::AudioClipsStorage(Tone("click", 0.1), Tone("win", 1.0), Tone("lose", 0.5),
                                                 Tone("celebrate", 1.2)));
    }

    engine::Engine& Engine() { return m_Backend->GetEngine(); }
    engine::Preferences& Prefs() { return m_Backend->GetPlatform().Prefs(); }
    engine::HeadlessAudioDevice& Device() { return dynamic_cast<engine::HeadlessAudioDevice&>(m_Backend->GetPlatform().Audio()); }
    static AudioSystem& Audio() { return *AudioSystem::Instance(); }
    // Looked up by name on each call, because a restart replaces the objects. Valid only when the
    // scene was built with withMusic; Sounds below depends on withSounds in the same way.
    engine::AudioSource& Music() { return *Engine().Find("Music")->GetComponent<engine::AudioSource>(); }
    engine::AudioSource& Sounds() { return *Engine().Find("Sounds")->GetComponent<engine::AudioSource>(); }
    const engine::HeadlessAudioDevice::PlayRecord& LastPlay() { return Device().Plays().back(); }
};

TEST_F(AudioSystemTest, AFirstStartHasBothSwitchesOnPlaysTheMusicAndWritesNothing) {
    EXPECT_TRUE(Audio().MusicActive());
    EXPECT_TRUE(Audio().SoundsActive());
    EXPECT_TRUE(Music().IsPlaying());
    EXPECT_FLOAT_EQ(Sounds().Volume(), 0.8f);
    EXPECT_FALSE(Prefs().HasKey("MusicActive"));
    EXPECT_FALSE(Prefs().HasKey("SoundsActive"));
    Restart();
    EXPECT_FALSE(Prefs().HasKey("MusicActive")) << "nothing is written at shutdown either";
    EXPECT_FALSE(Prefs().HasKey("SoundsActive"));
}

TEST_F(AudioSystemTest, TheSwitchesSurviveARestart) {
    struct Case {
        bool Music;
        bool Sounds;
    };
    // The cases share one folder, each starting from the switches the one before it left. The
    // first changes only the music, as sounds are already on; the last turns both on again from
    // off.
    for (const Case c : {Case{false, true}, Case{true, false}, Case{false, false}, Case{true, true}}) {
        Audio().SetMusicActive(c.Music);
        Audio().SetSoundsActive(c.Sounds);
        Restart();
        SCOPED_TRACE(testing::Message() << "music " << c.Music << ", sounds " << c.Sounds);
        EXPECT_EQ(Audio().MusicActive(), c.Music);
        EXPECT_EQ(Audio().SoundsActive(), c.Sounds);
        EXPECT_EQ(Music().Enabled(), c.Music);
        EXPECT_EQ(Music().IsPlaying(), c.Music);
        EXPECT_FLOAT_EQ(Sounds().Volume(), c.Sounds ? 0.8f : 0.0f);
        EXPECT_EQ(Prefs().GetInt("MusicActive", 1), c.Music ? 1 : 0);
        // The default of 1 matters in the first case: sounds were never switched, so SoundsActive
        // has no key yet and reads as on.
        EXPECT_EQ(Prefs().GetInt("SoundsActive", 1), c.Sounds ? 1 : 0);
    }
}

TEST_F(AudioSystemTest, MusicSwitchedBackOnStartsFromTheBeginningOfItsClip) {
    m_Backend->RunFrames(15); // 1.5 s into the 2 s loop
    EXPECT_NEAR(Music().Time(), 1.5, 1e-6);
    Audio().SetMusicActive(false);
    EXPECT_FALSE(Music().Enabled());
    EXPECT_FALSE(Music().IsPlaying());
    // Time passes while the music is off, so neither a position kept at 1.5 s nor one that ran on
    // to 1.8 s would give the 0 expected below.
    m_Backend->RunFrames(3);
    Audio().SetMusicActive(true);
    EXPECT_TRUE(Music().Enabled());
    EXPECT_EQ(Music().Time(), 0.0);
    m_Backend->RunFrames(5);
    EXPECT_NEAR(Music().Time(), 0.5, 1e-6);
}

TEST_F(AudioSystemTest, SwitchingMusicOnStartsItEvenWhereItsSourceWaitsToBeStarted) {
    musicPlaysOnAwake = false;
    Restart();
    EXPECT_FALSE(Music().IsPlaying()) << "as authored: this source does not start by itself";
    // Off comes first because setting a switch to the value it already has does nothing, and the
    // switch is on here although the source is silent.
    Audio().SetMusicActive(false);
    Audio().SetMusicActive(true);
    EXPECT_TRUE(Music().IsPlaying());
    EXPECT_EQ(Music().Time(), 0.0);
}

TEST_F(AudioSystemTest, StoredOffTheMusicSourceStartsDisabledAndTheOffIsWrittenAgain) {
    before = [](engine::Preferences& prefs) { prefs.SetInt("MusicActive", 0); prefs.Save(); };
    // Restart would clear the hook, so its other two steps are done by hand.
    m_Backend.reset();
    Start();
    EXPECT_FALSE(Audio().MusicActive());
    EXPECT_FALSE(Music().Enabled());
    EXPECT_TRUE(Device().Sounding().empty());
    // A default of 0 would hide a missing key; -1 does not.
    EXPECT_EQ(Prefs().GetInt("MusicActive", -1), 0);
    Audio().SetMusicActive(true);
    EXPECT_TRUE(Music().IsPlaying());
    EXPECT_EQ(Music().Time(), 0.0);
}

TEST_F(AudioSystemTest, StoredValuesReadAsOnUnlessTheyAreZero) {
    struct Case {
        const char* Name;
        std::function<void(engine::Preferences&)> Store;
        bool Music;
    };
    const std::vector<Case> cases = {
        {"absent", [](engine::Preferences&) {}, true},
        {"one", [](engine::Preferences& p) { p.SetInt("MusicActive", 1); }, true},
        {"seven", [](engine::Preferences& p) { p.SetInt("MusicActive", 7); }, true},
        {"minus one", [](engine::Preferences& p) { p.SetInt("MusicActive", -1); }, true},
        {"zero", [](engine::Preferences& p) { p.SetInt("MusicActive", 0); }, false},
        {"a string, unreadable as a switch", [](engine::Preferences& p) { p.SetString("MusicActive", "0"); }, true},
    };
    for (const Case& c : cases) {
        before = [&c](engine::Preferences& prefs) {
            // The folder carries over between cases, so each one starts from empty preferences and
            // sees only its own value.
            prefs.DeleteAll();
            c.Store(prefs);
        };
        m_Backend.reset();
        Start();
        EXPECT_EQ(Audio().MusicActive(), c.Music) << c.Name;
        EXPECT_EQ(Music().IsPlaying(), c.Music) << c.Name;
    }
}

TEST_F(AudioSystemTest, InterfaceSoundsPlayOnceAtTheirScalesAndPutThePitchBackToOne) {
    struct Case {
        void (AudioSystem::*Play)();
        const char* Clip;
        float Scale;
    };
    for (const Case c : {Case{&AudioSystem::PlayButtonClick, "click", 0.5f}, Case{&AudioSystem::PlayWin, "win", 0.75f},
                         Case{&AudioSystem::PlayLose, "lose", 0.25f}, Case{&AudioSystem::PlayCelebrate, "celebrate", 0.6f}}) {
        // A pitch other than 1 beforehand makes the reset visible. It has to happen before the
        // play, or the recorded pitch checked below would be 1.5.
        Sounds().SetPitch(1.5f);
        const int earlier = Device().PlayCount(c.Clip);
        (Audio().*c.Play)();
        EXPECT_EQ(Device().PlayCount(c.Clip), earlier + 1) << c.Clip;
        EXPECT_TRUE(LastPlay().OneShot);
        EXPECT_EQ(LastPlay().Clip, c.Clip);
        EXPECT_FLOAT_EQ(LastPlay().VolumeScale, c.Scale) << c.Clip;
        // Loudness is the clip's scale times the source's volume of 0.8: click gives 0.4, win 0.6,
        // lose 0.2 and celebrate 0.48.
        EXPECT_FLOAT_EQ(LastPlay().Loudness(), c.Scale * 0.8f) << c.Clip;
        EXPECT_FLOAT_EQ(Sounds().Pitch(), 1.0f) << c.Clip;
        EXPECT_FLOAT_EQ(LastPlay().Pitch, 1.0f) << c.Clip;
    }
}

TEST_F(AudioSystemTest, SoundsOffStillPlayAtVolumeZeroAndOnAgainRestoresTheAuthoredVolume) {
    // Off sets the source's volume to 0 instead of blocking plays, so the authored 0.8 has to be
    // remembered for switching on.
    Audio().SetSoundsActive(false);
    Audio().PlayButtonClick();
    Audio().PlayWin();
    ASSERT_EQ(Device().PlayCount("click"), 1) << "requested as usual";
    EXPECT_EQ(Device().PlayCount("win"), 1);
    EXPECT_FLOAT_EQ(LastPlay().Loudness(), 0.0f) << "and inaudible";
    Audio().SetSoundsActive(true);
    EXPECT_FLOAT_EQ(Sounds().Volume(), 0.8f);
    Audio().PlayWin();
    EXPECT_FLOAT_EQ(LastPlay().Loudness(), 0.75f * 0.8f);
}

TEST_F(AudioSystemTest, SettingASwitchToItsValueWritesNothingAndDoesNotRestartTheMusic) {
    m_Backend->RunFrames(5);
    Audio().SetMusicActive(true);
    Audio().SetSoundsActive(true);
    EXPECT_FALSE(Prefs().HasKey("MusicActive"));
    EXPECT_FALSE(Prefs().HasKey("SoundsActive"));
    // The one play is the source's own start on awake; a second would mean that the music began
    // again.
    EXPECT_EQ(Device().PlayCount("music"), 1);
    EXPECT_NEAR(Music().Time(), 0.5, 1e-6);
}

TEST_F(AudioSystemTest, WithoutItsSourcesASwitchDoesNotChangeAndNothingPlays) {
    withMusic = false;
    withSounds = false;
    m_Backend.reset();
    Start();
    Audio().SetMusicActive(false);
    Audio().SetSoundsActive(false);
    EXPECT_TRUE(Audio().MusicActive());
    EXPECT_TRUE(Audio().SoundsActive());
    EXPECT_FALSE(Prefs().HasKey("MusicActive"));
    Audio().PlayButtonClick();
    Audio().PlayMusic(Tone("music", 1.0), true);
    EXPECT_TRUE(Device().Plays().empty());
}

TEST_F(AudioSystemTest, PlayMusicPutsTheClipOnTheMusicSourceFromItsStart) {
    m_Backend->RunFrames(5);
    Audio().PlayMusic(Tone("theme", 1.0), false);
    EXPECT_EQ(Music().Clip()->Name(), "theme");
    EXPECT_FALSE(Music().Loop());
    EXPECT_EQ(LastPlay().Clip, "theme");
    // Ten frames of 0.1 s are the whole length of the 1 s clip, so a looping one would still be
    // playing.
    m_Backend->RunFrames(10);
    EXPECT_FALSE(Music().IsPlaying()) << "played once, not looped";
}

TEST(AudioClipsStorageTest, TheShippedSoundsLoadAndABrokenOrMissingFileIsNamed) {
    auto storage = game::AudioClipsStorage::Load(kContent);
    ASSERT_TRUE(storage) << storage.Message();
    EXPECT_EQ(storage->ButtonClick()->Name(), "click");
    EXPECT_EQ(storage->Win()->Name(), "win");
    EXPECT_EQ(storage->Lose()->Name(), "lose");
    EXPECT_EQ(storage->Celebrate()->Name(), "celebrate");

    testing_support::TempFolder copy;
    fs::create_directories(copy.Path() / "content" / "sounds");
    fs::copy(kContent / "sounds" / "click.wav", copy.Path() / "content" / "sounds" / "click.wav");
    std::ofstream(copy.Path() / "content" / "sounds" / "win.wav") << "not a sound";
    auto broken = game::AudioClipsStorage::Load(copy.Path() / "content");
    ASSERT_FALSE(broken);
    // One bad file does not end the loading: click passes, win is unreadable, and lose and
    // celebrate are absent, which gives three errors in that order.
    ASSERT_EQ(broken.Errors().size(), 3u) << broken.Message();
    // Paths are given from the content folder's own name on, so the temporary folder does not show
    // in the message.
    EXPECT_EQ(broken.Errors()[0], "content/sounds/win.wav: not a WAV file (no RIFF/WAVE header)");
    EXPECT_EQ(broken.Errors()[1], "content/sounds/lose.wav: cannot be opened");
    EXPECT_EQ(broken.Errors()[2], "content/sounds/celebrate.wav: cannot be opened");
}

} // namespace
