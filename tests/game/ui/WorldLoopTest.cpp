// The end of a world as a player goes through it, every step a tap at a
// point of the screen through the interface's event system: the win screen's
// button, the world bar filling to the end, the badge, the map unlocking the
// next world and the change to it, then the map opened with its button and
// an earlier world chosen on it.
#include "PlayScreenFixture.h"

#include "engine/platform/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInput.h"
#include "support/Pointer.h"

#include <string>
#include <vector>

namespace {

// The play screen over a catalogue of three worlds of two levels each, their
// emblems named as the content names them, with the event system.
class WorldLoopTest : public ui_tests::PlayScreenTest {
protected:
    const std::vector<std::string> names{"Meadow", "Desert", "North"};

    void SetUp() override {
        mapWorlds = names;
        PlayScreenTest::SetUp();
    }

    void ExtendScene(engine::Engine& e) override {
        e.Scenes().Register("North", [](engine::Engine& scene) { scene.CreateObject("north ground"); });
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
    }

    engine::GameObject& At(const std::string& path) {
        engine::Transform* found = screen.Root->GetTransform().Find(path);
        if (!found) ADD_FAILURE() << "no " << path << " on the play screen";
        return found->GetGameObject();
    }
    engine::Image& NextWorld() { return *At("WorldProgress/InProgress/NextWorld").GetComponent<engine::Image>(); }
    engine::GameObject& Icon(size_t world) { return screen.Map->Worlds().at(world)->GetGameObject(); }

    static glm::vec2 Centre(engine::GameObject& object) { return testing_support::Pointer::Centre(object); }
    void Tap(glm::vec2 at) { testing_support::Pointer(Backend()).Tap(at); }

    // A finger drawn across the screen, as a player scrolls.
    void Drag(glm::vec2 from, glm::vec2 to) {
        Engine().GetInput().PointerDown(from);
        Backend().Step();
        for (int k = 1; k <= 8; ++k) {
            Engine().GetInput().PointerMove(from + (to - from) * (static_cast<float>(k) / 8.0f));
            Backend().Step();
        }
        Engine().GetInput().PointerUp(to);
        Backend().RunFrames(20);
    }
    // Whether an object's rect lies on the screen, whole.
    bool OnScreen(engine::GameObject& object) {
        const glm::vec2 screenSize(Engine().GetPlatform().ScreenSize());
        const auto corners = engine::RectTransform::Of(object).WorldCorners();
        return corners[0].x >= -0.5f && corners[0].y >= -0.5f && corners[2].x <= screenSize.x + 0.5f &&
               corners[2].y <= screenSize.y + 0.5f;
    }

    static std::string SpriteOf(const engine::Image& image) { return image.GetSprite() ? image.GetSprite()->Name : ""; }
};

TEST_F(WorldLoopTest, TheMapOpensWithTheWorldPlayedAndTheNextOneInViewOnEveryPhoneShape) {
    struct Shape {
        glm::ivec2 Size;
    };
    const std::vector<Shape> shapes{{{540, 960}}, {{540, 1170}}, {{1080, 2400}}, {{768, 1024}}, {{720, 1600}}};
    for (int played = 0; played < 2; ++played) {
        if (played == 1) {
            // On the second world, with the third still locked ahead.
            Worlds().UnlockNextWorld(true);
            bool changed = false;
            engine::Subscription s = Worlds().WorldChanged.Subscribe([&changed] { changed = true; });
            ASSERT_TRUE(Worlds().ChangeWorld("Desert"));
            ASSERT_TRUE(Backend().RunUntil([&changed] { return changed; }, 6));
            RunUntilLevelStarted();
            ASSERT_TRUE(Backend().RunUntil([this] { return !screen.Map->GetGameObject().ActiveSelf(); }, 2));
        }
        for (const Shape& shape : shapes) {
            SCOPED_TRACE(names[static_cast<size_t>(played)] + " at " + std::to_string(shape.Size.x) + "x" +
                         std::to_string(shape.Size.y));
            Engine().GetPlatform().SetScreenSize(shape.Size);
            Backend().Step();
            Tap(Centre(At("MapPanel")));
            ASSERT_TRUE(Backend().RunUntil([this] { return screen.Map->GetGameObject().ActiveSelf() && !screen.Map->InTransit(); }, 2));
            Backend().Step();
            engine::GameObject& current = Icon(static_cast<size_t>(played));
            engine::GameObject& next = Icon(static_cast<size_t>(played) + 1);
            EXPECT_TRUE(OnScreen(current)) << "the world being played";
            EXPECT_TRUE(OnScreen(current.GetTransform().Find("Name")->GetGameObject())) << "its name";
            EXPECT_TRUE(OnScreen(next)) << "the next world";
            engine::GameObject& hint = next.GetTransform().Find("Hint")->GetGameObject();
            ASSERT_TRUE(hint.ActiveSelf());
            EXPECT_TRUE(OnScreen(hint)) << "the next world's tag";
            // The tag stands clear of every icon.
            const auto box = [](engine::GameObject& o) { return engine::RectTransform::Of(o).WorldCorners(); };
            const auto tag = box(hint);
            for (size_t i = 0; i < names.size(); ++i) {
                const auto icon = box(Icon(i));
                const bool apart = tag[2].x <= icon[0].x || tag[0].x >= icon[2].x || tag[2].y <= icon[0].y ||
                                   tag[0].y >= icon[2].y;
                EXPECT_TRUE(apart) << "the tag over " << names[i] << "'s icon";
            }
            Tap(Centre(At("MapPanel")));
            ASSERT_TRUE(Backend().RunUntil([this] { return !screen.Map->GetGameObject().ActiveSelf(); }, 2));
        }
    }
}

TEST_F(WorldLoopTest, TapsTakeAPlayerThroughTheEndOfAWorldToTheNextAndBackByTheMap) {
    ASSERT_EQ(Worlds().CurrentWorldIndex(), 0);
    EXPECT_FLOAT_EQ(Fill().FillAmount(), 0.0f);
    EXPECT_EQ(SpriteOf(NextWorld()), "world_desert") << "the bar shows the world it leads to";

    // The first level: the reward taken with the button fills the bar half way.
    WinThisLevel();
    engine::GameObject& panel = At("WinScreen/WinPanel");
    ASSERT_TRUE(panel.ActiveSelf());
    const uint64_t before = Coins().Coins();
    const uint64_t reward = screen.Win->LastReward();
    Tap(Centre(At("WinScreen/WinPanel/Close")));
    EXPECT_FALSE(panel.ActiveSelf()) << "the tap closed the panel";
    RunUntilLevelStarted();
    EXPECT_EQ(Coins().Coins(), before + reward);
    EXPECT_FLOAT_EQ(Fill().FillAmount(), 0.5f);
    EXPECT_FALSE(screen.Map->GetGameObject().ActiveSelf()) << "half a world: no map";

    // The second and last: the bar fills, the badge pops, the map unlocks
    // the next world and goes there.
    WinThisLevel();
    Tap(Centre(At("WinScreen/WinPanel/Close")));
    ASSERT_TRUE(Backend().RunUntil([this] { return Fill().FillAmount() == 1.0f; }, 3));
    ASSERT_TRUE(Backend().RunUntil([this] { return screen.Map->GetGameObject().ActiveSelf(); }, 3));
    EXPECT_TRUE(At("WorldProgress/Completed").ActiveSelf()) << "the badge marks the finished world";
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
    Tap(Centre(At("MapPanel")));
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
        if (i > 0) {
            EXPECT_EQ(Icon(i).GetTransform().Find("Hint/Text")->GetGameObject().GetComponent<engine::Text>()->GetText(),
                      "Finish " + names[i - 1] + " first");
        }
        EXPECT_EQ(Icon(i).GetTransform().Find("Current")->GetGameObject().ActiveSelf(), i == 1);
    }

    // A tap on the locked world does nothing; one on the first world goes back there.
    Tap(Centre(Icon(2)));
    Backend().RunFrames(4);
    EXPECT_EQ(Worlds().CurrentWorldIndex(), 1);
    changed = false;
    // The first world is below, off the screen: a finger drawn up the map brings it in.
    if (!OnScreen(Icon(0))) {
        const glm::vec2 screenSize(Engine().GetPlatform().ScreenSize());
        Drag({screenSize.x * 0.5f, screenSize.y * 0.3f}, {screenSize.x * 0.5f, screenSize.y * 0.8f});
    }
    ASSERT_TRUE(OnScreen(Icon(0)));
    Tap(Centre(Icon(0)));
    ASSERT_TRUE(Backend().RunUntil([&changed] { return changed; }, 6));
    EXPECT_EQ(Worlds().CurrentData().Name, "Meadow");
    RunUntilLevelStarted();
    EXPECT_TRUE(At("WorldProgress/Completed").ActiveSelf()) << "Meadow reads as done";
    ASSERT_TRUE(Backend().RunUntil([this] { return !screen.Map->GetGameObject().ActiveSelf(); }, 2));
}

} // namespace
