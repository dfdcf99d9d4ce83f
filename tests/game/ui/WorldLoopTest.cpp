// The end of a world as a player goes through it, every step a tap at a
// point of the screen through the interface's event system: the win screen's
// button, the world bar filling to the end, the badge, the map unlocking the
// next world and the change to it, then the map opened with its button and
// an earlier world chosen on it.
#include "game/services/ServicesFixture.h"

#include "engine/platform/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiInput.h"
#include "game/ui/MapScreen.h"
#include "game/ui/PlayScreenBuilder.h"
#include "game/ui/ShellSprites.h"
#include "game/ui/WinScreen.h"
#include "game/ui/WorldMapIcon.h"

#include <string>
#include <vector>

namespace {

// The services scene with a catalogue of three worlds of two levels each
// (their emblems named as the content names them), the play screen built as
// the game builds it, and the event system; booted twice so the ads' hold
// of a first launch is over.
class WorldLoopTest : public services::ServicesTest {
protected:
    game::PlayScreenBuilder::PlayScreen screen;
    const std::vector<std::string> names{"Meadow", "Desert", "North"};

    void SetUp() override {
        ServicesTest::SetUp();
        Launch();
        Launch();
    }

    void Launch() {
        if (m_Backend && game::GameController::Instance()) {
            Engine().SendApplicationQuit();
            m_Backend.reset();
            sdks = services::Fakes{};
            m_Backend = Make();
            UseServices();
        }
        Register();
        Engine().Scenes().Register("North", [](engine::Engine& e) { e.CreateObject("north ground"); });
        Engine().Scenes().Register("Main", [this](engine::Engine& e) {
            BuildServicesScene(e);
            std::vector<game::WorldsController::WorldData> worlds(3);
            const char* icons[] = {"world_meadow", "world_desert", "world_north"};
            for (size_t i = 0; i < worlds.size(); ++i) {
                worlds[i].Name = names[i];
                worlds[i].Icon = icons[i];
                worlds[i].LevelsCount = 2;
                worlds[i].Levels = {spine::FixtureStructure(names[i] + " hut", 2), spine::FixtureStructure(names[i] + " arch", 2)};
            }
            e.FindObjectOfType<game::WorldsController>(true)->SetWorlds(std::move(worlds));
            e.FindObjectOfType<game::UpgradeSystem>(true)->SetData(spine::Tables(names));
            e.CreateObject("EventSystem").AddComponent<engine::UiInput>();
            screen = game::PlayScreenBuilder::Build(e, nullptr, names);
        });
        Boot();
        RunUntilLevelStarted();
    }

    engine::GameObject& Part(const std::string& path) {
        engine::Transform* found = screen.Root->GetTransform().Find(path);
        if (!found) ADD_FAILURE() << "no " << path << " on the play screen";
        return found->GetGameObject();
    }
    engine::Image& Fill() { return *Part("WorldProgress/InProgress/Fill").GetComponent<engine::Image>(); }
    engine::Image& NextWorld() { return *Part("WorldProgress/InProgress/NextWorld").GetComponent<engine::Image>(); }
    engine::GameObject& Icon(size_t world) { return screen.Map->Worlds().at(world)->GetGameObject(); }

    // Where a finger lands on an object: the middle of its rect, in pixels.
    static glm::vec2 Centre(engine::GameObject& object) {
        const auto corners = engine::RectTransform::Of(object).WorldCorners();
        return glm::vec2(corners[0] + corners[2]) * 0.5f;
    }
    // A finger down at a point and up a frame later.
    void Tap(glm::vec2 at) {
        Input().PointerDown(at);
        Backend().Step();
        Input().PointerUp(at);
        Backend().Step();
    }
    engine::Input& Input() { return Engine().GetInput(); }
    static game::CoinsSystem& Coins() { return *game::CoinsSystem::Instance(); }

    // Every piece placed, and frames until the win screen is up.
    void WinThisLevel() {
        bool passed = false;
        engine::Subscription s = Controller().LevelPassed.Subscribe([&] { passed = true; });
        BuildAll();
        ASSERT_TRUE(Backend().RunUntil([&] { return passed; }, 10));
    }

    static std::string SpriteOf(const engine::Image& image) { return image.GetSprite() ? image.GetSprite()->Name : ""; }
};

TEST_F(WorldLoopTest, TapsTakeAPlayerThroughTheEndOfAWorldToTheNextAndBackByTheMap) {
    ASSERT_EQ(Worlds().CurrentWorldIndex(), 0);
    EXPECT_FLOAT_EQ(Fill().FillAmount(), 0.0f);
    EXPECT_EQ(SpriteOf(NextWorld()), "world_desert") << "the bar shows the world it leads to";

    // The first level: the reward taken with the button fills the bar half way.
    WinThisLevel();
    engine::GameObject& panel = Part("WinScreen/WinPanel");
    ASSERT_TRUE(panel.ActiveSelf());
    const uint64_t before = Coins().Coins();
    const uint64_t reward = screen.Win->LastReward();
    Tap(Centre(Part("WinScreen/WinPanel/Close")));
    EXPECT_FALSE(panel.ActiveSelf()) << "the tap closed the panel";
    RunUntilLevelStarted();
    EXPECT_EQ(Coins().Coins(), before + reward);
    EXPECT_FLOAT_EQ(Fill().FillAmount(), 0.5f);
    EXPECT_FALSE(screen.Map->GetGameObject().ActiveSelf()) << "half a world: no map";

    // The second and last: the bar fills, the badge pops, the map unlocks
    // the next world and goes there.
    WinThisLevel();
    Tap(Centre(Part("WinScreen/WinPanel/Close")));
    ASSERT_TRUE(Backend().RunUntil([this] { return Fill().FillAmount() == 1.0f; }, 3));
    ASSERT_TRUE(Backend().RunUntil([this] { return screen.Map->GetGameObject().ActiveSelf(); }, 3));
    EXPECT_TRUE(Part("WorldProgress/Completed").ActiveSelf()) << "the badge marks the finished world";
    EXPECT_EQ(Worlds().LastOpenWorldIndex(), 1);
    EXPECT_TRUE(Icon(1).GetTransform().Find("Lock")->GetGameObject().ActiveSelf()) << "the lock opens on the map";
    bool changed = false;
    engine::Subscription s = Worlds().WorldChanged.Subscribe([&changed] { changed = true; });
    ASSERT_TRUE(Backend().RunUntil([&changed] { return changed; }, 6));
    EXPECT_EQ(Worlds().CurrentData().Name, "Desert");
    RunUntilLevelStarted();
    ASSERT_TRUE(Backend().RunUntil([this] { return !screen.Map->GetGameObject().ActiveSelf(); }, 2))
        << "the map slides away on the change";
    EXPECT_FLOAT_EQ(Fill().FillAmount(), 0.0f);
    EXPECT_EQ(SpriteOf(NextWorld()), "world_north");

    // The map from its button: both played worlds open with their emblems,
    // the third behind its lock with the hint, the mark on the one played.
    Tap(Centre(Part("MapPanel")));
    ASSERT_TRUE(Backend().RunUntil([this] { return !screen.Map->InTransit(); }, 2));
    ASSERT_TRUE(screen.Map->GetGameObject().ActiveSelf());
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        const engine::Image& emblem = *Icon(i).GetTransform().Find("Emblem")->GetGameObject().GetComponent<engine::Image>();
        EXPECT_EQ(SpriteOf(emblem), std::string("world_") + (i == 0 ? "meadow" : i == 1 ? "desert" : "north"));
        EXPECT_TRUE(emblem.Enabled());
        EXPECT_EQ(emblem.Color(), glm::vec4(1.0f)) << "open and next worlds show in their colours";
        EXPECT_EQ(Icon(i).GetTransform().Find("Lock")->GetGameObject().ActiveSelf(), i == 2);
        EXPECT_EQ(Icon(i).GetTransform().Find("Hint")->GetGameObject().ActiveSelf(), i == 2);
        EXPECT_EQ(Icon(i).GetTransform().Find("Current")->GetGameObject().ActiveSelf(), i == 1);
    }

    // A tap on the locked world does nothing; one on the first world goes back there.
    Tap(Centre(Icon(2)));
    Backend().RunFrames(4);
    EXPECT_EQ(Worlds().CurrentWorldIndex(), 1);
    changed = false;
    Tap(Centre(Icon(0)));
    ASSERT_TRUE(Backend().RunUntil([&changed] { return changed; }, 6));
    EXPECT_EQ(Worlds().CurrentData().Name, "Meadow");
    RunUntilLevelStarted();
    EXPECT_TRUE(Part("WorldProgress/Completed").ActiveSelf()) << "Meadow reads as done";
    ASSERT_TRUE(Backend().RunUntil([this] { return !screen.Map->GetGameObject().ActiveSelf(); }, 2));
}

} // namespace
