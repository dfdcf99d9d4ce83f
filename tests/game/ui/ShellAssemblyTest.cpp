/*
 * Checks the shell built from the real content folder: its looping music, its closed screens and
 * its touch target sizes. The first two tests run in the scene that ShellTest starts, while the
 * other two manage without that fixture. One of those loads a deliberately damaged copy of the
 * content, and the other builds a backend and the game's own scenes by hand.
 */
#include "engine/ui/UiInput.h"
#include "game/scene/GameScenes.h"
#include "ShellFixture.h"

#include <fstream>

namespace {

namespace fs = std::filesystem;
using shell_tests::ShellTest;

using ShellAssemblyTest = ShellTest;

TEST_F(ShellAssemblyTest, TheMusicBedLoopsUnderTheInterfaceSoundsFromTheFirstFrame) {
    auto* music = Named("Music").GetComponent<engine::AudioSource>();
    auto* sounds = Named("Sounds").GetComponent<engine::AudioSource>();
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_TRUE(music->Loop());
    EXPECT_EQ(music->Clip()->Name(), "music");
    EXPECT_LT(music->Volume(), sounds->Volume()) << "effects sit above the music";
    const double length = music->Clip()->Length();
    EXPECT_GE(length, 90.0) << "a loop heard come round only every minute and a half";
    // One second past the end puts the play head back at about 1.0 s. The tolerance of 0.11 allows
    // for one 0.1 s frame and a little rounding.
    Backend().RunFor(length + 1.0); // past the end of the clip
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_NEAR(music->Time(), 1.0, 0.11);
    EXPECT_EQ(Device().PlayCount("music"), 1) << "one seamless loop, never restarted";
}

TEST_F(ShellAssemblyTest, TheScreensStartClosedWithOneEventSystemAndTheirTouchTargetsBigEnough) {
    EXPECT_FALSE(SettingsPanel().IsShown());
    EXPECT_FALSE(Exit().IsShown());
    EXPECT_EQ(Engine().FindObjectsOfType<engine::UiInput>(true).size(), 1u);
    for (const char* name : {"SettingsButton", "MusicButton", "SoundsButton", "VibroButton"}) {
        const glm::vec2 size = engine::RectTransform::Of(*Engine().Find(name)).Rect().Size;
        // The shorter side has to reach 120, so a wide but flat button fails.
        EXPECT_GE(std::min(size.x, size.y), 120.0f) << name;
    }
}

TEST(ShellContentTest, BrokenOrMissingShellFilesAreNamed) {
    testing_support::TempFolder copy;
    const fs::path content = copy.Path() / "content";
    fs::create_directories(content / "sounds");
    fs::create_directories(content / "fonts");
    // Four sounds are copied and music.wav is left out, which gives the first expected error.
    for (const char* name : {"click", "win", "lose", "celebrate"})
        fs::copy(shell_tests::ContentFolder() / "sounds" / (std::string(name) + ".wav"), content / "sounds" / (std::string(name) + ".wav"));
    // The temporary stream closes at the end of this statement, so the text is on disk before Load
    // reads it.
    std::ofstream(content / "fonts" / "Comfortaa-Bold.ttf") << "not a font";
    auto loaded = game::ShellAssembly::Load(content);
    ASSERT_FALSE(loaded);
    // Load has to gather both problems instead of stopping at the first. The assertion also guards
    // the two index reads below.
    ASSERT_EQ(loaded.Errors().size(), 2u) << loaded.Message();
    EXPECT_EQ(loaded.Errors()[0], "content/sounds/music.wav: cannot be opened");
    EXPECT_EQ(loaded.Errors()[1], "content/fonts/Comfortaa-Bold.ttf: not a font that can be read");
}

TEST(ShellInTheGameTest, TheRealFirstSceneHasTheShellAndTheBackKeyOffersToLeave) {
    // Declared before the backend, so the folder outlives the backend that uses it.
    testing_support::TempFolder data;
    auto content = game::GameScenes::Load(shell_tests::ContentFolder());
    ASSERT_TRUE(content) << content.Message();
    engine::HeadlessBackend::Options o;
    o.DataFolder = data.Path();
    engine::HeadlessBackend backend(o);
    game::GameScenes::Register(backend.GetEngine(), content.Value());
    game::GameScenes::Start(backend.GetEngine());
    backend.RunFrames(2);

    ASSERT_NE(game::AudioSystem::Instance(), nullptr);
    ASSERT_NE(game::Vibrator::Instance(), nullptr);
    ASSERT_NE(game::MappingController::Instance(), nullptr);
    EXPECT_TRUE(backend.GetEngine().Find("Music")->GetComponent<engine::AudioSource>()->IsPlaying());
    auto* exit = backend.GetEngine().FindObjectOfType<game::ExitScreen>();
    ASSERT_NE(exit, nullptr);
    backend.GetEngine().GetInput().PressBack();
    backend.Step();
    EXPECT_TRUE(exit->IsShown());
}

} // namespace
