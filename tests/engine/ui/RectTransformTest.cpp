/*
 * Tests where RectTransform places rects: on a screen canvas, nested in each other, under scale
 * and rotation, on screens of other sizes and on a canvas in the world. Most tests set anchors,
 * pivot, position and size, then compare the bottom-left and top-right world corners with pixels
 * worked out by hand. The fixture's screen is 1080 x 1920, where one canvas unit is one pixel and
 * the canvas centre is (540, 960). Layout follows a setter at once; an object moved under the
 * canvas is checked after a frame has run.
 */
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <glm/gtc/constants.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Corners as the bottom-left and top-right pixels, enough to pin a rect.
struct Box {
    glm::vec2 Min;
    glm::vec2 Max;
};

// Corner 0 is the rect's own bottom-left and corner 2 its top-right. After a rotation they are no
// longer the smallest and largest coordinates, so the rotation check reads the corners directly.
Box BoxOf(const RectTransform& rt) {
    const auto c = rt.WorldCorners();
    return {glm::vec2(c[0]), glm::vec2(c[2])};
}

// The default tolerance of 0 asks for exact equality; pass one where scaling leaves rounding
// errors.
void ExpectBox(const RectTransform& rt, Box expected, float tolerance = 0.0f) {
    const Box got = BoxOf(rt);
    EXPECT_NEAR(got.Min.x, expected.Min.x, tolerance);
    EXPECT_NEAR(got.Min.y, expected.Min.y, tolerance);
    EXPECT_NEAR(got.Max.x, expected.Max.x, tolerance);
    EXPECT_NEAR(got.Max.y, expected.Max.y, tolerance);
}

class RectTransformTest : public ::testing::Test {
protected:
    // The lambda runs at once so that the screen size is in the options before the backend is
    // constructed. The default argument lets the test framework create the fixture without
    // arguments.
    explicit RectTransformTest(glm::ivec2 screen = {1080, 1920}) : backend([screen] {
        HeadlessBackend::Options o;
        o.ScreenSize = screen;
        return o;
    }()) {}

    RectTransform& Child(Transform& parent, const char* name = "child") {
        return RectTransform::Of(engine.CreateObject(name, &parent));
    }

    // The members are initialised in this order and each builds on earlier ones, so they cannot be
    // rearranged freely.
    HeadlessBackend backend;
    Engine& engine = backend.GetEngine();
    GameObject& canvasObject = engine.CreateObject("canvas");
    Canvas& canvas = canvasObject.AddComponent<Canvas>();
    Transform& root = canvasObject.GetTransform();
};

struct LayoutCase {
    std::string Name;
    glm::vec2 AnchorMin, AnchorMax, Pivot, Position, SizeDelta;
    Box Expected;
};

// The size is the distance between the anchors plus the size delta, and the position moves the
// pivot away from its point between the anchors. For the bottom bar the width is 1080 - 40 = 1040,
// centred on 540, so x runs from 20 to 1060; its pivot is on the bottom edge at 40, so y runs from
// 40 to 240.
TEST_F(RectTransformTest, AnchorsPivotsAndSizesOnTheReferenceCanvas) {
    const std::vector<LayoutCase> cases = {
        {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 150}, {{390, 885}, {690, 1035}}},
        {"centre, moved", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {-40, 100}, {300, 150}, {{350, 985}, {650, 1135}}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-20, -30}, {200, 100}, {{860, 1790}, {1060, 1890}}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {{10, 20}, {110, 70}}},
        {"top-left pivot at the centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {0, 0}, {100, 100}, {{540, 860}, {640, 960}}},
        {"stretched, inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -200}, {{50, 100}, {1030, 1820}}},
        {"stretched, shifted", {0, 0}, {1, 1}, {0.5f, 0.5f}, {10, -10}, {0, 0}, {{10, -10}, {1090, 1910}}},
        {"bottom bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 40}, {-40, 200}, {{20, 40}, {1060, 240}}},
        {"right column", {1, 0}, {1, 1}, {1, 0.5f}, {0, 0}, {120, -400}, {{960, 200}, {1080, 1720}}},
        {"anchors apart, pivot off centre", {0.25f, 0.25f}, {0.75f, 0.75f}, {0, 0}, {0, 0}, {0, 0}, {{270, 480}, {810, 1440}}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case adds another child to the same canvas; siblings do not affect each other's
        // placement.
        RectTransform& rt = Child(root);
        rt.SetAnchors(c.AnchorMin, c.AnchorMax);
        rt.SetPivot(c.Pivot);
        rt.SetAnchoredPosition(c.Position);
        rt.SetSizeDelta(c.SizeDelta);
        ExpectBox(rt, c.Expected);
    }
}

TEST_F(RectTransformTest, RectIsInTheObjectsOwnSpaceAroundThePivot) {
    RectTransform& rt = Child(root);
    rt.Place({0.5f, 0.5f}, {123, 45}, {200, 100});
    rt.SetPivot({0.25f, 0.75f});
    // The origin is the pivot, so the minimum is minus pivot times size: -0.25 * 200 = -50 and
    // -0.75 * 100 = -75. The anchored position plays no part.
    EXPECT_EQ(rt.Rect(), (UiRect{{-50, -75}, {200, 100}}));
    rt.SetAnchors({0, 0}, {1, 0});
    rt.SetSizeDelta({-80, 100});
    // The anchors now span the full width, so the size is 1080 - 80 = 1000.
    EXPECT_EQ(rt.Rect().Size, glm::vec2(1000, 100)); // stretches with the canvas's width
}

TEST_F(RectTransformTest, NestedRectsPlaceInsideTheirParent) {
    RectTransform& panel = Child(root, "panel");
    panel.Place({0.5f, 0.5f}, {0, 0}, {600, 400}); // 240..840 x 760..1160
    RectTransform& badge = Child(panel.GetTransform(), "badge");
    badge.Place({1, 0}, {-10, 10}, {100, 50});
    // Changing the pivot keeps the anchored position, so the rect itself moves. The pivot sits at
    // (840 - 10, 760 + 10) = (830, 770), and is now the badge's bottom-right corner.
    badge.SetPivot({1, 0});
    RectTransform& inner = Child(badge.GetTransform(), "inner");
    inner.Stretch({5, 5, 5, 5});
    ExpectBox(badge, {{730, 770}, {830, 820}});
    ExpectBox(inner, {{735, 775}, {825, 815}});

    // Resizing the parent carries the stretched and the corner-anchored along.
    panel.SetSizeDelta({800, 400}); // 140..940
    // The panel's right edge moved from 840 to 940, and the badge keeps its distance of 10 from
    // it.
    ExpectBox(badge, {{830, 770}, {930, 820}});
    ExpectBox(inner, {{835, 775}, {925, 815}});
    // Moving it moves them and leaves their local placement alone.
    panel.SetAnchoredPosition({0, 100});
    ExpectBox(inner, {{835, 875}, {925, 915}});
}

TEST_F(RectTransformTest, ACoverReachesFarPastItsParentOnEverySideAndFollowsIt) {
    RectTransform& column = Child(root, "column");
    column.Place({0.5f, 0.5f}, {0, 0}, {600, 1000}); // 240..840 x 460..1460
    RectTransform& cover = Child(column.GetTransform(), "cover");
    // An off-centre pivot would show up as uneven overhang if Cover did not allow for it.
    cover.SetPivot({0.3f, 0.8f}); // wherever its pivot
    cover.Cover();
    const float o = RectTransform::CoverOverhang;
    ExpectBox(cover, {{240 - o, 460 - o}, {840 + o, 1460 + o}});
    column.SetSizeDelta({400, 1000});
    // The column is now 340..740 wide, and the overhang stays the same on both sides.
    ExpectBox(cover, {{340 - o, 460 - o}, {740 + o, 1460 + o}});
}

TEST_F(RectTransformTest, TransformScaleAndRotationApplyAboutThePivot) {
    RectTransform& button = Child(root, "button");
    button.Place({0.5f, 0.5f}, {0, 0}, {300, 150});
    button.GetTransform().SetLocalScale(glm::vec3(0.5f));
    // Half of 300 x 150 is 150 x 75, still centred on the pivot at (540, 960).
    ExpectBox(button, {{465, 922.5f}, {615, 997.5f}});

    // A parent's scale reaches its children, about the parent's pivot.
    button.GetTransform().SetLocalScale(glm::vec3(2.0f));
    RectTransform& icon = Child(button.GetTransform(), "icon");
    icon.Place({1, 1}, {0, 0}, {20, 20});
    // The button's top-right corner is 150 and 75 from its pivot; doubled, that puts it at (840,
    // 1110). The icon is centred there and is itself doubled to 40 x 40.
    ExpectBox(icon, {{820, 1090}, {860, 1130}});

    // A quarter turn: the bottom-left corner goes to the bottom-right.
    button.GetTransform().SetLocalScale(glm::vec3(1.0f));
    button.GetTransform().SetLocalRotation(glm::angleAxis(glm::half_pi<float>(), glm::vec3(0, 0, 1)));
    const auto corners = button.WorldCorners();
    // The corner's offset (-150, -75) from the pivot turns into (75, -150), which gives (615,
    // 810).
    EXPECT_NEAR(corners[0].x, 615, 1e-3f);
    EXPECT_NEAR(corners[0].y, 810, 1e-3f);
    EXPECT_NEAR(corners[2].x, 465, 1e-3f);
    EXPECT_NEAR(corners[2].y, 1110, 1e-3f);
}

TEST_F(RectTransformTest, TransformMirrorsThePivotPositionAndKeepsItsDepth) {
    RectTransform& rt = Child(root);
    // Set before Place to show that layout writes x and y and leaves z as it was.
    rt.GetTransform().SetLocalPosition({0, 0, 7});
    rt.Place({1, 1}, {-50, -50}, {100, 100});
    // The canvas rect runs -540..540 x -960..960 about its centre pivot.
    EXPECT_EQ(rt.GetTransform().LocalPosition(), glm::vec3(490, 910, 7));
    RectTransform& child = Child(rt.GetTransform());
    child.Place({0, 0}, {0, 0}, {10, 10});
    // The child's anchor is the parent's bottom-left corner, and local positions count from the
    // parent's pivot at its centre, hence (-50, -50).
    EXPECT_EQ(child.GetTransform().LocalPosition(), glm::vec3(-50, -50, 0));
    rt.SetSizeDelta({200, 100});
    // Resizing the parent alone moves the child's local position: half the new width of 200 is
    // 100.
    EXPECT_EQ(child.GetTransform().LocalPosition(), glm::vec3(-100, -50, 0));

    // An object moved into the canvas is laid out on the next frame.
    GameObject& loose = engine.CreateObject("loose");
    RectTransform& late = RectTransform::Of(loose);
    late.Place({0, 0}, {10, 10}, {10, 10});
    loose.GetTransform().SetParent(&root, false);
    // The position is checked only after this frame. The canvas corner (-540, -960) plus (10, 10)
    // then gives (-530, -950).
    backend.Step();
    EXPECT_EQ(loose.GetTransform().LocalPosition(), glm::vec3(-530, -950, 0));
}

TEST_F(RectTransformTest, AnchorTweensMoveTheRectAndEndOnTheExactFrame) {
    RectTransform& rt = Child(root);
    rt.Place({0.5f, 0.5f}, {0, 0}, {100, 100});
    tween::AnchorMove(rt, {200, -100}, 0.5f); // 30 frames at 1/60 s
    // One frame short of the end, so the target must not be reached yet; the next step has to land
    // on it exactly.
    backend.RunFrames(29);
    EXPECT_NE(rt.AnchoredPosition(), glm::vec2(200, -100));
    backend.Step();
    EXPECT_EQ(rt.AnchoredPosition(), glm::vec2(200, -100));
    ExpectBox(rt, {{690, 810}, {790, 910}});

    tween::AnchorMoveX(rt, 0.0f, 0.25f);
    backend.RunFrames(15);
    // A quarter of a second is 15 frames. The x-only tween leaves y where the first tween put it.
    EXPECT_EQ(rt.AnchoredPosition(), glm::vec2(0, -100));
}

TEST_F(RectTransformTest, ScreenPointsMapIntoTheRectsOwnSpace) {
    RectTransform& rt = Child(root);
    rt.Place({0.5f, 0.5f}, {0, 0}, {300, 150});
    rt.GetTransform().SetLocalScale(glm::vec3(0.5f));
    const auto local = rt.ScreenPointToLocal({560, 950});
    ASSERT_TRUE(local.has_value());
    // The point is (20, -10) from the pivot on screen; dividing by the scale of 0.5 gives (40,
    // -20).
    EXPECT_NEAR(local->x, 40, 1e-3f);
    EXPECT_NEAR(local->y, -20, 1e-3f);
    rt.GetTransform().SetLocalScale(glm::vec3(0.0f, 1.0f, 1.0f)); // squashed flat: no answer
    // A scale of zero on x cannot be undone: many local points land on the same screen point.
    EXPECT_FALSE(rt.ScreenPointToLocal({560, 950}).has_value());
}

struct ScaleCase {
    std::string Name;
    glm::ivec2 Screen;
    // 0 scales by the screen's width, 1 by its height, and values between blend the two.
    float Match;
    float Scale;
    glm::vec2 CanvasSize;
    Box Button;  // a 300 x 150 button at the centre
    Box Corner;  // a 200 x 100 badge in the top-right corner, 20 in
};

class CanvasScalingTest : public ::testing::TestWithParam<ScaleCase> {};

// A match between 0 and 1 blends the two ratios by multiplying, not averaging. On a 1920 x 1080
// screen they are 16/9 and 9/16; halfway, the square root of their product gives exactly 1, where
// a plain average would give about 1.17.
TEST_P(CanvasScalingTest, ScreensScaleTheReferenceCanvas) {
    const ScaleCase& c = GetParam();
    HeadlessBackend::Options o;
    o.ScreenSize = c.Screen;
    HeadlessBackend backend(o);
    Engine& engine = backend.GetEngine();
    GameObject& canvasObject = engine.CreateObject("canvas");
    Canvas& canvas = canvasObject.AddComponent<Canvas>();
    canvas.SetMatchWidthOrHeight(c.Match);
    RectTransform& button = RectTransform::Of(engine.CreateObject("button", &canvasObject.GetTransform()));
    button.Place({0.5f, 0.5f}, {0, 0}, {300, 150});
    RectTransform& corner = RectTransform::Of(engine.CreateObject("corner", &canvasObject.GetTransform()));
    corner.Place({1, 1}, {-20, -20}, {200, 100});
    // With the pivot in the corner, the offset of -20 is the gap between the badge and the canvas
    // edges, in canvas units.
    corner.SetPivot({1, 1});

    EXPECT_NEAR(canvas.ScaleFactor(), c.Scale, 1e-5f);
    // The canvas size is the screen size divided by the scale: 1080 / (16/9) = 607.5 units high
    // when a wide screen is matched by width.
    EXPECT_NEAR(canvas.RootRect().Size.x, c.CanvasSize.x, 1e-2f);
    EXPECT_NEAR(canvas.RootRect().Size.y, c.CanvasSize.y, 1e-2f);
    ExpectBox(button, c.Button, 1e-3f);
    ExpectBox(corner, c.Corner, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, CanvasScalingTest,
    ::testing::Values(
        ScaleCase{"reference", {1080, 1920}, 0, 1, {1080, 1920}, {{390, 885}, {690, 1035}}, {{860, 1800}, {1060, 1900}}},
        ScaleCase{"small phone, by width", {720, 1280}, 0, 2.0f / 3, {1080, 1920}, {{260, 590}, {460, 690}}, {{573.3333f, 1200}, {706.6667f, 1266.6667f}}},
        ScaleCase{"small phone, by height", {720, 1280}, 1, 2.0f / 3, {1080, 1920}, {{260, 590}, {460, 690}}, {{573.3333f, 1200}, {706.6667f, 1266.6667f}}},
        ScaleCase{"tall phone, by width", {1080, 2400}, 0, 1, {1080, 2400}, {{390, 1125}, {690, 1275}}, {{860, 2280}, {1060, 2380}}},
        ScaleCase{"wide screen, by width", {1920, 1080}, 0, 16.0f / 9, {1080, 607.5f}, {{693.3333f, 406.6667f}, {1226.6667f, 673.3333f}}, {{1528.8889f, 866.6667f}, {1884.4445f, 1044.4445f}}},
        ScaleCase{"wide screen, by height", {1920, 1080}, 1, 0.5625f, {3413.3333f, 1920}, {{875.625f, 497.8125f}, {1044.375f, 582.1875f}}, {{1796.25f, 1012.5f}, {1908.75f, 1068.75f}}},
        ScaleCase{"wide screen, halfway", {1920, 1080}, 0.5f, 1, {1920, 1080}, {{810, 465}, {1110, 615}}, {{1700, 960}, {1900, 1060}}}),
    [](const ::testing::TestParamInfo<ScaleCase>& param) {
        std::string name = param.param.Name;
        // Test names may hold only letters, digits and underscores, so "tall phone, by width"
        // becomes "tall_phone__by_width". Names must still differ after this replacement. The cast
        // is needed because isalnum is undefined for negative char values.
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST(WorldCanvasTest, RectsLiveInTheWorldThroughTheCanvasTransform) {
    HeadlessBackend backend;
    Engine& engine = backend.GetEngine();
    GameObject& canvasObject = engine.CreateObject("over a worker");
    Canvas& canvas = canvasObject.AddComponent<Canvas>();
    canvas.SetRenderMode(RenderMode::WorldSpace);
    // Adding the Canvas also gave the object its RectTransform, so it can be fetched without being
    // added.
    RectTransform& canvasRect = *canvasObject.GetComponent<RectTransform>();
    canvasRect.SetSizeDelta({200, 100});
    canvasObject.GetTransform().SetPosition({0, 2, 5});
    canvasObject.GetTransform().SetLocalScale(glm::vec3(0.01f)); // 100 canvas units to the metre

    const auto corners = canvasRect.WorldCorners();
    // 200 x 100 units at 0.01 make 2 x 1 metres around (0, 2, 5), so x runs from -1 to 1 and y
    // from 1.5 to 2.5.
    EXPECT_NEAR(corners[0].x, -1, 1e-5f);
    EXPECT_NEAR(corners[0].y, 1.5f, 1e-5f);
    EXPECT_NEAR(corners[2].x, 1, 1e-5f);
    EXPECT_NEAR(corners[2].y, 2.5f, 1e-5f);
    EXPECT_NEAR(corners[2].z, 5, 1e-5f);

    RectTransform& fill = RectTransform::Of(engine.CreateObject("fill", &canvasObject.GetTransform()));
    fill.Place({0.5f, 0.5f}, {50, 0}, {100, 100});
    const auto f = fill.WorldCorners();
    // The fill is centred 50 units right of the middle and is 100 wide, so it covers the right
    // half: 0 to 100 units, or 0 to 1 metre.
    EXPECT_NEAR(f[0].x, 0, 1e-5f);
    EXPECT_NEAR(f[2].x, 1, 1e-5f);
    EXPECT_NEAR(f[2].y, 2.5f, 1e-5f);
    // In world space the canvas transform alone sets the size, so the screen does not scale it.
    EXPECT_EQ(canvas.ScaleFactor(), 1.0f);
}

} // namespace
