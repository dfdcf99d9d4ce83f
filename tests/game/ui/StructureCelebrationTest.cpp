#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/HeadlessAudioDevice.h"
#include "engine/render/ParticleSystem.h"
#include "game/core/SpineFixture.h"
#include "game/services/AudioSystem.h"
#include "game/ui/StructureCelebration.h"

#include <gtest/gtest.h>

namespace {

std::shared_ptr<const engine::AudioClip> Tone(const char* name) {
    std::string error;
    auto clip = engine::AudioClip::FromSamples(name, std::vector<float>(8000, 0.3f), 1, 8000, error);
    EXPECT_TRUE(clip) << error;
    return clip;
}

// The game flow with the celebration and the audio service beside it, as
// the first scene has them (added once it runs: they then belong to it).
class StructureCelebrationTest : public spine::SpineTest {
protected:
    void SetUp() override {
        SpineTest::SetUp();
        Boot();
        RunUntilLevelStarted();
        engine::GameObject& object = Engine().CreateObject("AudioSystem");
        auto& audio = object.AddComponent<game::AudioSystem>();
        auto& sounds = Engine().CreateObject("Sounds", &object.GetTransform()).AddComponent<engine::AudioSource>();
        sounds.SetPlayOnAwake(false);
        audio.SetSoundsSource(&sounds);
        audio.SetStorage(game::AudioClipsStorage(Tone("click"), Tone("win"), Tone("lose"), Tone("celebrate")));
        celebration = &game::StructureCelebration::Build(Engine());
        Backend().Step();
    }

    engine::HeadlessAudioDevice& Device() {
        return dynamic_cast<engine::HeadlessAudioDevice&>(Backend().GetPlatform().Audio());
    }
    size_t Particles() const {
        size_t n = 0;
        for (const auto& system : celebration->Systems()) n += system->ParticleCount();
        return n;
    }

    game::StructureCelebration* celebration = nullptr;
};

TEST_F(StructureCelebrationTest, TheLastPieceSetsOffConfettiSparksAndTheirSoundAndTheWinStillComesASecondLater) {
    bool won = false;
    engine::Subscription passed = Controller().LevelPassed.Subscribe([&] { won = true; });
    EXPECT_EQ(Particles(), 0u) << "nothing before the structure is done";
    EXPECT_EQ(Device().PlayCount("celebrate"), 0);

    BuildAll();
    EXPECT_EQ(Device().PlayCount("celebrate"), 1);
    ASSERT_GE(celebration->Systems().size(), 2u);
    for (const auto& system : celebration->Systems()) EXPECT_TRUE(system->IsPlaying());
    // Over the structure (its root at (0, 0, 2); the fixture's pieces have no meshes).
    EXPECT_NEAR(celebration->GetTransform().Position().x, 0.0f, 1e-4f);
    EXPECT_NEAR(celebration->GetTransform().Position().z, 2.0f, 1e-4f);

    // Waves through the second: more has been thrown at 0.7 s than at the start.
    Backend().Step();
    uint64_t first = 0;
    for (const auto& system : celebration->Systems()) first += system->TotalEmitted();
    EXPECT_GT(first, 0u);
    Backend().RunFrames(6);
    uint64_t later = 0;
    for (const auto& system : celebration->Systems()) later += system->TotalEmitted();
    EXPECT_GT(later, first);
    EXPECT_GT(Particles(), 0u);

    // The win keeps its time: one second after the last piece.
    EXPECT_FALSE(won);
    Backend().RunFrames(2);
    EXPECT_FALSE(won);
    Backend().Step();
    EXPECT_TRUE(won);

    // The shower ends by itself soon after, and sounds no more.
    Backend().RunFrames(10);
    EXPECT_EQ(Particles(), 0u);
    for (const auto& system : celebration->Systems()) EXPECT_FALSE(system->IsPlaying());
    EXPECT_EQ(Device().PlayCount("celebrate"), 1);
}

TEST_F(StructureCelebrationTest, ACountdownThatStopsShortOfTheEndCelebratesNothing) {
    Levels().DecreaseLevelPiecesCount(1);
    Backend().RunFrames(5);
    EXPECT_EQ(Particles(), 0u);
    EXPECT_EQ(Device().PlayCount("celebrate"), 0);
}

} // namespace
