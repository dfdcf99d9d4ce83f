// The canvas lays out only what changed: a still interface costs no layout,
// and whatever did change ends where a whole-tree layout would put it.
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiInput.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// A canvas (720 x 1280: the reference canvas at 2/3) with a stretched
// panel, a row along its top holding an icon, and a rect under a plain
// object, laid out by its first frame.
class LayoutTree {
public:
    LayoutTree() : backend([] {
        HeadlessBackend::Options o;
        o.ScreenSize = {720, 1280};
        return o;
    }()) {
        canvas.AddComponent<Canvas>();
        RectTransform::Of(canvas);
        panel = &Rect("panel", canvas);
        panel->Stretch({20, 40, 60, 80});
        row = &Rect("row", panel->GetGameObject());
        row->SetAnchors({0, 1}, {1, 1});
        row->SetPivot({0.5f, 1});
        row->SetSizeDelta({-40, 200});
        icon = &Rect("icon", row->GetGameObject());
        icon->Place({1, 0.5f}, {-30, 0}, {120, 120});
        icon->GetGameObject().AddComponent<Image>();
        plain = &engine.CreateObject("plain", &panel->GetTransform());
        label = &Rect("label", *plain);
        label->Place({1, 1}, {5, 5}, {50, 50});
        backend.Step();
    }

    RectTransform& Rect(const char* name, GameObject& parent) {
        return RectTransform::Of(engine.CreateObject(name, &parent.GetTransform()));
    }

    // Every object's local position in the tree, depth first.
    std::vector<glm::vec3> Positions() const {
        std::vector<glm::vec3> out;
        std::function<void(const Transform&)> walk = [&](const Transform& t) {
            out.push_back(t.LocalPosition());
            for (const Transform* child : t.Children()) walk(*child);
        };
        walk(canvas.GetTransform());
        return out;
    }
    // What laying out the whole tree from the top writes.
    std::vector<glm::vec3> FullLayout() {
        RectTransform::Of(canvas).ApplyLayout();
        return Positions();
    }
    Canvas& TheCanvas() { return *canvas.GetComponent<Canvas>(); }

    HeadlessBackend backend;
    Engine& engine = backend.GetEngine();
    GameObject& canvas = engine.CreateObject("canvas");
    RectTransform* panel = nullptr;
    RectTransform* row = nullptr;
    RectTransform* icon = nullptr;
    GameObject* plain = nullptr;
    RectTransform* label = nullptr;
};

class CanvasLayoutTest : public ::testing::Test, public LayoutTree {};

TEST_F(CanvasLayoutTest, AStillInterfaceIsNotLaidOutAgain) {
    ASSERT_EQ(TheCanvas().FullLayouts(), 1u);
    const uint64_t placed = RectTransform::Placements();
    const std::vector<glm::vec3> before = Positions();
    backend.RunFrames(30);
    EXPECT_EQ(RectTransform::Placements(), placed);
    EXPECT_EQ(TheCanvas().FullLayouts(), 1u);
    EXPECT_EQ(Positions(), before);
    EXPECT_EQ(FullLayout(), before) << "the first frame's layout is the whole tree's";
}

// A change, then the frames it takes: what moved is laid out again (and
// only the screen's own changes lay out the whole tree), ending where a
// whole-tree layout puts everything, and still after that.
struct Change {
    std::string Name;
    std::function<void(LayoutTree&)> Make;
    bool WholeTree = false;
    int Frames = 1;
};

class CanvasLayoutChangeTest : public ::testing::TestWithParam<Change>, public LayoutTree {};

TEST_P(CanvasLayoutChangeTest, IsLaidOutAndEndsAsAWholeTreeLayoutWould) {
    const Change& change = GetParam();
    const uint64_t layouts = TheCanvas().FullLayouts();
    const uint64_t placed = RectTransform::Placements();
    change.Make(*this);
    backend.RunFrames(change.Frames);
    EXPECT_GT(RectTransform::Placements(), placed) << "nothing was laid out again";
    EXPECT_EQ(TheCanvas().FullLayouts(), layouts + (change.WholeTree ? 1u : 0u));
    const std::vector<glm::vec3> after = Positions();
    const uint64_t settled = RectTransform::Placements();
    backend.RunFrames(3);
    EXPECT_EQ(RectTransform::Placements(), settled) << "laid out again with nothing changed";
    EXPECT_EQ(FullLayout(), after);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, CanvasLayoutChangeTest,
    ::testing::Values(
        Change{"ParentSize", [](LayoutTree& tree) { tree.row->SetSizeDelta({-100, 300}); }},
        Change{"ParentAnchors", [](LayoutTree& tree) { tree.row->SetAnchors({0, 0.5f}, {1, 0.5f}); }},
        Change{"Pivot", [](LayoutTree& tree) { tree.icon->SetPivot({0, 0}); }},
        Change{"Stretch", [](LayoutTree& tree) { tree.panel->Stretch({0, 0, 0, 0}); }},
        Change{"ScreenSize", [](LayoutTree& tree) { tree.engine.GetPlatform().SetScreenSize({1080, 2400}); }, true},
        Change{"SafeArea", [](LayoutTree& tree) { tree.engine.GetPlatform().SetSafeAreaInsets({90, 0, 40, 0}); }, true},
        Change{"NarrowerInterface", [](LayoutTree& tree) { tree.engine.GetPlatform().SetMaxInterfaceAspect(0.5f); }, true},
        Change{"CanvasPivot", [](LayoutTree& tree) { RectTransform::Of(tree.canvas).SetPivot({0, 0}); }, true},
        Change{"ReferenceResolution", [](LayoutTree& tree) { tree.TheCanvas().SetReferenceResolution({720, 720}); }, true},
        Change{"MatchHeightOfASquareReference",
               [](LayoutTree& tree) {
                   tree.TheCanvas().SetReferenceResolution({1080, 1080});
                   tree.TheCanvas().SetMatchWidthOrHeight(1.0f);
               },
               true},
        Change{"NewParent", [](LayoutTree& tree) { tree.icon->GetTransform().SetParent(&tree.panel->GetTransform(), false); }},
        Change{"NewParentKeepingTheWorldPlace",
               [](LayoutTree& tree) { tree.row->GetTransform().SetParent(&tree.label->GetTransform(), true); }},
        Change{"TransformMovedByHand", [](LayoutTree& tree) { tree.icon->GetTransform().SetLocalPosition({3, 4, 5}); }},
        Change{"RectAddedAboveRects", [](LayoutTree& tree) { RectTransform::Of(*tree.plain).Place({0, 0}, {10, 10}, {300, 300}); }},
        // The removal itself happens at the end of its frame.
        Change{"RectTakenFromAboveRects", [](LayoutTree& tree) { tree.engine.Destroy(*tree.row); }, false, 2},
        Change{"RectOnAnObjectThatNeverWoke",
               [](LayoutTree& tree) {
                   GameObject& sleeper = tree.engine.CreateObject("sleeper", &tree.row->GetTransform());
                   sleeper.SetActive(false);
                   GameObject& inside = tree.engine.CreateObject("inside", &sleeper.GetTransform());
                   inside.GetTransform().SetLocalPosition({1, 2, 0});
                   RectTransform::Of(inside);
                   RectTransform::Of(sleeper);
               }}),
    [](const ::testing::TestParamInfo<Change>& change) { return change.param.Name; });

TEST_F(CanvasLayoutTest, ARectMovedWhileItsCanvasIsHiddenIsPlacedWhenItIsShown) {
    const std::vector<glm::vec3> laidOut = Positions();
    canvas.SetActive(false);
    icon->GetTransform().SetLocalPosition({3, 4, 5});
    backend.RunFrames(3);
    EXPECT_EQ(icon->GetTransform().LocalPosition(), glm::vec3(3, 4, 5)) << "a hidden interface is not laid out";
    canvas.SetActive(true);
    backend.Step();
    std::vector<glm::vec3> expected = laidOut;
    expected[3].z = 5; // the icon's z is its own
    EXPECT_EQ(Positions(), expected);
    EXPECT_EQ(TheCanvas().FullLayouts(), 2u) << "shown again, the whole tree once";
}

// Canvases are looked at only when what they follow may have changed; a
// canvas that becomes a root by a new parent of a plain object above it
// is one such change.
TEST_F(CanvasLayoutTest, ACanvasMadeARootByANewParentAboveItIsLaidOut) {
    GameObject& holder = engine.CreateObject("holder", &panel->GetTransform());
    GameObject& inner = engine.CreateObject("inner canvas", &holder.GetTransform());
    Canvas& nested = inner.AddComponent<Canvas>();
    RectTransform& tile = Rect("tile", inner);
    tile.Place({1, 1}, {-10, -10}, {40, 40});
    backend.RunFrames(3);
    ASSERT_EQ(nested.FullLayouts(), 0u) << "a canvas inside another is part of that one";
    const glm::vec3 inside = tile.GetTransform().LocalPosition();

    holder.GetTransform().SetParent(nullptr, false);
    backend.Step();
    EXPECT_EQ(nested.FullLayouts(), 1u);
    EXPECT_NE(tile.GetTransform().LocalPosition(), inside) << "laid out in a whole screen now";
    const glm::vec3 placed = tile.GetTransform().LocalPosition();
    RectTransform::Of(inner).ApplyLayout();
    EXPECT_EQ(tile.GetTransform().LocalPosition(), placed);
}

TEST(CanvasLayoutStateTest, EachEngineCountsItsOwnPlacements) {
    uint64_t first = 0;
    {
        LayoutTree tree;
        first = RectTransform::Placements();
        ASSERT_GT(first, 0u);
    }
    // The next engine, on the same clock address or not, starts from nothing
    // and lays its own tree out on its own first frame.
    LayoutTree tree;
    EXPECT_EQ(RectTransform::Placements(), first);
    EXPECT_EQ(tree.TheCanvas().FullLayouts(), 1u);
    EXPECT_EQ(tree.Positions(), tree.FullLayout());
}

TEST_F(CanvasLayoutTest, AMovedRectLaysOutItsOwnSubtreeOnly) {
    // icon under panel: the icon alone; row under label: the row and its icon.
    const uint64_t placed = RectTransform::Placements();
    icon->GetTransform().SetParent(&panel->GetTransform(), false);
    backend.Step();
    EXPECT_EQ(RectTransform::Placements(), placed + 1);
    row->GetTransform().SetParent(&label->GetTransform(), false);
    backend.Step();
    EXPECT_EQ(RectTransform::Placements(), placed + 2);
}

TEST_F(CanvasLayoutTest, TouchesFindRectsWhereTheyAreNowBeforeAnyLayout) {
    const auto middle = [this] {
        const auto corners = icon->WorldCorners();
        return glm::vec2(corners[0] + corners[2]) * 0.5f;
    };
    const glm::vec2 before = middle();
    ASSERT_FALSE(UiInput::RaycastAll(before).empty());
    icon->SetAnchoredPosition({-400, 0});
    const glm::vec2 moved = middle();
    EXPECT_TRUE(UiInput::RaycastAll(before).empty()) << "the icon has gone from there";
    EXPECT_FALSE(UiInput::RaycastAll(moved).empty());
    // Twice the pixels, the same canvas: everything is twice as far from the corner, with no frame run since.
    engine.GetPlatform().SetScreenSize({1440, 2560});
    EXPECT_EQ(middle(), 2.0f * moved);
    EXPECT_TRUE(UiInput::RaycastAll(moved).empty());
    EXPECT_FALSE(UiInput::RaycastAll(2.0f * moved).empty());
}

} // namespace
