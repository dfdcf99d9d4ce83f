/*
 * Exercises the world map: how it slides and fades, what its icons show for open, next and far
 * worlds, and how a world change is asked for and ends with the map closed. Input comes from taps
 * on the map button and the icons, or from direct calls that start the unlock sequence. The
 * results are read from positions, alpha, active flags and the BeforeWorldChanged event. Frames
 * last a quarter of a second, as long as one slide, unless a test sets a finer step to look inside
 * an animation.
 */
#include "PlayScreenFixture.h"

#include "engine/render/Animator.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Sprite.h"

namespace {

// The map with the two worlds of the catalogue and a third icon beyond them.
class MapScreenTest : public ui_tests::PlayScreenTest {
protected:
    void SetUp() override {
        // Set before the base SetUp, because the scene builder reads the list while that call
        // boots the game.
        mapWorlds = {"Meadow", "Desert", "North"};
        PlayScreenTest::SetUp();
    }

    game::MapScreen& Map() { return *screen.Map; }
    engine::GameObject& MapObject() { return Map().GetGameObject(); }
    game::WorldMapIcon& Icon(size_t i) { return *Map().Worlds()[i].Get(); }
    // Looks through the icon's direct children, switched off ones included. A missing name fails
    // the test but still returns the icon itself, so the caller has a valid reference to go on
    // with.
    engine::GameObject& IconPart(size_t i, const std::string& name) {
        for (engine::Transform* child : Icon(i).GetTransform().Children())
            if (child->GetGameObject().Name() == name) return child->GetGameObject();
        ADD_FAILURE() << "no " << name;
        return Icon(i).GetGameObject();
    }
    std::string Picture(size_t i) { return Icon(i).GetGameObject().GetComponent<engine::Image>()->GetSprite()->Name; }
    // ActiveSelf reads the part's own flag, so the answer does not depend on whether the map
    // itself is open.
    bool Lock(size_t i) { return IconPart(i, "Lock").ActiveSelf(); }
    bool Hint(size_t i) { return IconPart(i, "Hint").ActiveSelf(); }
    // Either lock: the next world's (which opens) or a farther one's (which stays shut).
    bool AnyLock(size_t i) { return Lock(i) || IconPart(i, "FarLock").ActiveSelf(); }
    bool Tappable(size_t i) { return Icon(i).GetGameObject().GetComponent<engine::Button>()->Interactable(); }
    float X() { return Map().Rect().AnchoredPosition().x; }
    void TapMapButton() { Finger().Tap(*screen.MapButton->Button()); }
    bool OpenedLook() { return Part<engine::RectTransform>("Opened")->GetGameObject().ActiveSelf(); }
};

// Closed means switched off and parked one full width to the left, x = -width; open means x = 0.
// The tap starts the slide at once and a single frame ends it.
TEST_F(MapScreenTest, StartsClosedToTheLeftAndTheButtonSlidesItInAndOut) {
    const float width = Map().Rect().Rect().Width();
    ASSERT_GT(width, 0.0f);
    EXPECT_FALSE(MapObject().ActiveSelf());
    EXPECT_FLOAT_EQ(X(), -width);
    EXPECT_FALSE(OpenedLook());

    TapMapButton();
    EXPECT_TRUE(MapObject().ActiveSelf());
    EXPECT_TRUE(OpenedLook());
    EXPECT_TRUE(Map().InTransit());
    EXPECT_FALSE(Map().Toggle()) << "while sliding it neither shows nor hides";
    Backend().Step(); // 0.25 s
    EXPECT_FLOAT_EQ(X(), 0.0f);
    EXPECT_FALSE(Map().InTransit());
    const float iconY = engine::RectTransform::Of(Icon(0).GetGameObject()).AnchoredPosition().y;
    // The map opens scrolled to the current world's icon, which is icon 0 here.
    EXPECT_FLOAT_EQ(Part<engine::ScrollRect>("MapScreen")->NormalizedPosition(), iconY / 2920.0f);

    TapMapButton();
    EXPECT_FALSE(OpenedLook());
    // The object is switched off only once it has arrived at the left; doing so at the tap would
    // cut the slide out of sight.
    EXPECT_TRUE(MapObject().ActiveSelf()) << "active while it slides out";
    Backend().Step();
    EXPECT_FLOAT_EQ(X(), -width);
    EXPECT_FALSE(MapObject().ActiveSelf());
}

TEST_F(MapScreenTest, FadesInAndOutOverItsSlide) {
    // At 0.05 s a frame the slide takes five frames, so after two of them the alpha has to lie
    // strictly between 0 and 1.
    Backend().SetFrameSeconds(0.05);
    auto& group = *MapObject().GetComponent<engine::CanvasGroup>();
    EXPECT_FLOAT_EQ(group.Alpha(), 0.0f) << "closed: nothing of it to see";
    TapMapButton();
    Backend().RunFrames(2); // 0.1 s of 0.25
    EXPECT_GT(group.Alpha(), 0.0f);
    EXPECT_LT(group.Alpha(), 1.0f);
    EXPECT_TRUE(Map().InTransit());
    Backend().RunFrames(3); // 0.25 s
    EXPECT_FLOAT_EQ(group.Alpha(), 1.0f);
    EXPECT_FLOAT_EQ(X(), 0.0f);
    EXPECT_FALSE(Map().InTransit());

    TapMapButton();
    Backend().RunFrames(2);
    EXPECT_GT(group.Alpha(), 0.0f);
    EXPECT_LT(group.Alpha(), 1.0f);
    EXPECT_TRUE(MapObject().ActiveSelf());
    Backend().RunFrames(3);
    EXPECT_FLOAT_EQ(group.Alpha(), 0.0f);
    EXPECT_FALSE(MapObject().ActiveSelf());

    // Opened again at once after closing: it comes back in full.
    TapMapButton();
    Backend().RunFrames(5);
    EXPECT_FLOAT_EQ(group.Alpha(), 1.0f);
}

TEST_F(MapScreenTest, IconsShowOpenNextAndFarWorlds) {
    TapMapButton();
    Backend().Step();
    // One open world, not finished: the next has its lock and the hint.
    EXPECT_EQ(Picture(0), "circle_button");
    EXPECT_TRUE(Tappable(0));
    EXPECT_FALSE(Lock(0));
    EXPECT_TRUE(IconPart(0, "Current").ActiveSelf());
    EXPECT_EQ(Picture(1), "circle_button");
    EXPECT_TRUE(Lock(1));
    EXPECT_TRUE(Hint(1));
    EXPECT_FALSE(Tappable(1));
    EXPECT_FALSE(IconPart(1, "Current").ActiveSelf());
    EXPECT_EQ(Picture(2), "disc");
    EXPECT_FALSE(Lock(2)) << "only the next world's lock opens";
    EXPECT_TRUE(IconPart(2, "FarLock").ActiveSelf()) << "every locked world shows a lock";
    EXPECT_FALSE(IconPart(1, "FarLock").ActiveSelf()) << "one lock on the next world, not two";
    EXPECT_FALSE(AnyLock(0));
    EXPECT_FALSE(Tappable(2));
    EXPECT_FALSE(IconPart(0, "Income").ActiveSelf());
    EXPECT_EQ(IconPart(0, "Income").GetComponent<engine::Text>()->GetText(),
              "<size=60>Awerage Incomes</size>\n<sprite=0> 0/s");

    // Meadow is done after 5 wins. The count is written directly, so the icons are refreshed by
    // hand to pick it up.
    Levels().Current().PrevCycle = 5; // the open world is finished: no hint
    Map().UpdateView(false);
    EXPECT_TRUE(Lock(1));
    EXPECT_FALSE(Hint(1));

    ASSERT_TRUE(Worlds().UnlockNextWorld(false)); // the last world is open now
    Map().UpdateView(false);
    // With the catalogue used up there is no next world, so neither the opening lock nor the hint
    // may remain on an icon.
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(Lock(i));
        EXPECT_FALSE(Hint(i));
    }
    // Both worlds of the catalogue open: no lock of either kind on them; the
    // icon beyond the catalogue still looks shut, as its picture does.
    EXPECT_FALSE(AnyLock(0));
    EXPECT_FALSE(AnyLock(1));
    EXPECT_TRUE(IconPart(2, "FarLock").ActiveSelf());
    EXPECT_TRUE(Tappable(1));
    EXPECT_EQ(Picture(2), "disc");
}

// Hundredth-second frames turn frame numbers into times: frame 151 is 1.51 s. The checks come in
// pairs on both sides of a moment, so a step that comes early fails as well as one that comes
// late.
TEST_F(MapScreenTest, TheChangeWorldSequenceKeepsItsTimes) {
    Backend().SetFrameSeconds(0.01);
    Levels().Current().PrevCycle = 5;
    ASSERT_TRUE(Worlds().CanUnlockNextWorld());
    int requestedAt = -1;
    int frame = 0;
    // The event is raised during a Step, before the frame counter goes up, hence the + 1.
    engine::Subscription s = Worlds().BeforeWorldChanged.Subscribe([&] { requestedAt = frame + 1; });

    Map().ShowChangeWorld();
    screen.MapButton->ShowChangeWorld();
    EXPECT_TRUE(OpenedLook());
    // The world is open in the data from the first moment, while its icon still shows the lock and
    // the hint, which the sequence takes away later.
    EXPECT_EQ(Worlds().LastOpenWorldIndex(), 1);
    auto* lock = IconPart(1, "Lock").GetComponent<engine::Animator>();
    EXPECT_EQ(lock->CurrentState(), "Unlock");
    EXPECT_TRUE(Lock(1));
    EXPECT_TRUE(Hint(1));
    // All icons are blocked during the sequence, so a tap cannot ask for a second change.
    for (size_t i = 0; i < 3; ++i) EXPECT_FALSE(Tappable(i)) << i;

    // Takes an absolute frame number, not a number of frames to add, so the targets must rise.
    auto runTo = [&](int target) {
        while (frame < target) {
            Backend().Step();
            ++frame;
        }
    };
    runTo(150);
    EXPECT_TRUE(Lock(1));
    runTo(151); // 1.51 s
    EXPECT_FALSE(Lock(1));
    runTo(152);
    // The hint starts to shrink in the frame after the lock has gone; the current world's mark
    // waits until 2 s have passed.
    EXPECT_LT(IconPart(1, "Hint").GetTransform().LocalScale().y, 1.0f);
    runTo(200); // 2 s: the marks shrink
    EXPECT_FLOAT_EQ(IconPart(0, "Current").GetTransform().LocalScale().y, 1.0f);
    runTo(201);
    EXPECT_LT(IconPart(0, "Current").GetTransform().LocalScale().y, 1.0f);
    EXPECT_FALSE(Tappable(1)) << "blocked until the world has changed";
    runTo(274);
    // At 2.74 s no change has been asked for; the request comes in the very next frame.
    EXPECT_EQ(requestedAt, -1);
    runTo(275); // 2.75 s
    EXPECT_EQ(requestedAt, 275);
    ASSERT_TRUE(Backend().RunUntil([] { return Worlds().CurrentWorldIndex() == 1; }, 10));
    // Thirty frames are 0.3 s, enough for the 0.25 s slide out.
    Backend().RunFrames(30);
    EXPECT_FALSE(MapObject().ActiveSelf()) << "the world change closes the map";
    EXPECT_FALSE(OpenedLook());
}

TEST_F(MapScreenTest, TappingAnOpenWorldChangesToItAndTheCurrentOneDoesNothing) {
    // Opens the second world so that both icons can be tapped, while the first stays the current
    // one.
    ASSERT_TRUE(Worlds().UnlockNextWorld(true));
    TapMapButton();
    Backend().Step();
    int requests = 0;
    engine::Subscription s = Worlds().BeforeWorldChanged.Subscribe([&] { ++requests; });
    Finger().Tap(Icon(0));
    EXPECT_EQ(requests, 0);
    // A mark that began to shrink would show it only after a frame, so one passes before the scale
    // is checked.
    Backend().Step();
    EXPECT_FLOAT_EQ(IconPart(0, "Current").GetTransform().LocalScale().y, 1.0f);

    Finger().Tap(Icon(1));
    // The request goes out within the tap itself; the mark's shrinking and the change of world
    // follow in later frames.
    EXPECT_EQ(requests, 1);
    Backend().Step();
    EXPECT_LT(IconPart(0, "Current").GetTransform().LocalScale().y, 1.0f);
    EXPECT_TRUE(MapObject().ActiveSelf()) << "open until the world has changed";
    ASSERT_TRUE(Backend().RunUntil([] { return Worlds().CurrentWorldIndex() == 1; }, 10));
    // Two quarter-second frames leave room for the closing slide to finish.
    Backend().RunFrames(2);
    EXPECT_FALSE(MapObject().ActiveSelf());
    EXPECT_FALSE(OpenedLook());
}

} // namespace
