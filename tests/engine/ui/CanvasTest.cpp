#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// A small phone: the reference canvas scaled by 2/3.
class CanvasTest : public ::testing::Test {
protected:
    CanvasTest() : backend([] {
        HeadlessBackend::Options o;
        o.ScreenSize = {720, 1280};
        return o;
    }()) {}

    Canvas& MakeCanvas(const char* name, int order = 0) {
        Canvas& c = engine.CreateObject(name).AddComponent<Canvas>();
        c.SetSortOrder(order);
        return c;
    }
    GameObject& MakeImage(const char* name, Transform& parent, glm::vec2 position, glm::vec2 size) {
        GameObject& object = engine.CreateObject(name, &parent);
        RectTransform::Of(object).Place({0.5f, 0.5f}, position, size);
        object.AddComponent<Image>();
        return object;
    }
    static std::vector<std::string> Order(const std::vector<UiDrawItem>& items) {
        std::vector<std::string> names;
        for (const UiDrawItem& item : items) names.push_back(item.Source->GetGameObject().Name());
        return names;
    }

    HeadlessBackend backend;
    Engine& engine = backend.GetEngine();
};

TEST_F(CanvasTest, DrawListRunsBackToFront) {
    Canvas& top = MakeCanvas("top", 5);
    Canvas& bottom = MakeCanvas("bottom", 0);
    Canvas& world = MakeCanvas("world", 100);
    world.SetRenderMode(RenderMode::WorldSpace);
    MakeImage("on top", top.GetTransform(), {0, 0}, {10, 10});
    GameObject& panel = MakeImage("panel", bottom.GetTransform(), {0, 0}, {100, 100});
    MakeImage("panel icon", panel.GetTransform(), {0, 0}, {10, 10});
    MakeImage("after panel", bottom.GetTransform(), {0, 0}, {10, 10});
    MakeImage("in the world", world.GetTransform(), {0, 0}, {10, 10});
    EXPECT_EQ(Order(Canvas::BuildDrawList()),
              (std::vector<std::string>{"in the world", "panel", "panel icon", "after panel", "on top"}));
    panel.SetActive(false);
    EXPECT_EQ(Order(Canvas::BuildDrawList()), (std::vector<std::string>{"in the world", "after panel", "on top"}));
}

TEST_F(CanvasTest, OverlayVerticesArePixelsAndWorldVerticesAreInTheWorld) {
    Canvas& canvas = MakeCanvas("canvas");
    Image& image = *MakeImage("button", canvas.GetTransform(), {0, 0}, {300, 150}).GetComponent<Image>();
    image.SetColor({0.2f, 0.4f, 0.6f, 1});
    const std::vector<UiDrawItem> items = Canvas::BuildDrawList();
    ASSERT_EQ(items.size(), 1u);
    const UiDrawItem& item = items[0];
    EXPECT_EQ(item.Source, &image);
    EXPECT_EQ(item.RootCanvas, &canvas);
    EXPECT_EQ(item.Texture, nullptr);
    EXPECT_FALSE(item.Clipped);
    ASSERT_EQ(item.Vertices.size(), 4u);
    EXPECT_NEAR(item.Vertices[0].Position.x, 260, 1e-3f);
    EXPECT_NEAR(item.Vertices[0].Position.y, 590, 1e-3f);
    EXPECT_NEAR(item.Vertices[2].Position.x, 460, 1e-3f);
    EXPECT_NEAR(item.Vertices[2].Position.y, 690, 1e-3f);
    EXPECT_EQ(item.Vertices[0].Position.z, 0.0f);
    EXPECT_EQ(item.Vertices[0].Color, image.Color());

    GameObject& worldObject = engine.CreateObject("world");
    Canvas& world = worldObject.AddComponent<Canvas>();
    world.SetRenderMode(RenderMode::WorldSpace);
    worldObject.GetTransform().SetPosition({3, 1, 2});
    worldObject.GetTransform().SetLocalScale(glm::vec3(0.01f));
    MakeImage("fill", worldObject.GetTransform(), {0, 0}, {100, 100});
    const std::vector<UiDrawItem> all = Canvas::BuildDrawList();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_NEAR(all[0].Vertices[0].Position.x, 2.5f, 1e-5f);
    EXPECT_NEAR(all[0].Vertices[0].Position.y, 0.5f, 1e-5f);
    EXPECT_NEAR(all[0].Vertices[2].Position.z, 2.0f, 1e-5f);
}

TEST_F(CanvasTest, GroupAlphaMultipliesDownTheTreeAndMasksClip) {
    Canvas& canvas = MakeCanvas("canvas");
    canvas.GetGameObject().AddComponent<CanvasGroup>().SetAlpha(0.5f);
    GameObject& panel = MakeImage("panel", canvas.GetTransform(), {0, 0}, {600, 300}); // 240..840 x 810..1110 units
    CanvasGroup& panelGroup = panel.AddComponent<CanvasGroup>();
    panelGroup.SetAlpha(0.5f);
    panel.AddComponent<RectMask>();
    Image& icon = *MakeImage("icon", panel.GetTransform(), {0, 0}, {100, 100}).GetComponent<Image>();
    icon.SetAlpha(0.8f);

    std::vector<UiDrawItem> items = Canvas::BuildDrawList();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_FLOAT_EQ(items[0].Vertices[0].Color.a, 0.25f);
    EXPECT_FLOAT_EQ(items[1].Vertices[0].Color.a, 0.2f);
    EXPECT_FLOAT_EQ(CanvasGroup::AlphaAt(icon.GetGameObject()), 0.25f);
    EXPECT_FLOAT_EQ(panelGroup.EffectiveAlpha(), 0.25f);
    // The mask clips what is under it, not itself: its rect in pixels.
    EXPECT_FALSE(items[0].Clipped);
    ASSERT_TRUE(items[1].Clipped);
    EXPECT_NEAR(items[1].ClipRect.x, 160, 1e-3f);
    EXPECT_NEAR(items[1].ClipRect.y, 540, 1e-3f);
    EXPECT_NEAR(items[1].ClipRect.z, 400, 1e-3f);
    EXPECT_NEAR(items[1].ClipRect.w, 200, 1e-3f);

    // A group faded out entirely draws nothing; a disabled one has no say.
    panelGroup.SetAlpha(0);
    EXPECT_EQ(Canvas::BuildDrawList().size(), 0u);
    panelGroup.SetEnabled(false);
    items = Canvas::BuildDrawList();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_FLOAT_EQ(items[1].Vertices[0].Color.a, 0.4f);
}

TEST_F(CanvasTest, AClearGraphicCostsNoDrawButStillTakesTouches) {
    Canvas& canvas = MakeCanvas("canvas");
    Image& shade = *MakeImage("shade", canvas.GetTransform(), {0, 0}, {720, 1280}).GetComponent<Image>();
    MakeImage("icon", canvas.GetTransform(), {0, 0}, {10, 10});
    shade.SetColor({0, 0, 0, 0});
    EXPECT_EQ(Order(Canvas::BuildDrawList()), std::vector<std::string>{"icon"});
    // A tint that clears it counts the same.
    shade.SetAlpha(0.5f);
    shade.SetTint({1, 1, 1, 0});
    EXPECT_EQ(Order(Canvas::BuildDrawList()), std::vector<std::string>{"icon"});
    shade.SetTint(glm::vec4(1));
    EXPECT_EQ(Order(Canvas::BuildDrawList()), (std::vector<std::string>{"shade", "icon"}));
    // Clear is not gone: it still catches a touch.
    shade.SetAlpha(0.0f);
    std::vector<Graphic*> hits;
    canvas.RaycastTargets({200, 400}, hits);
    EXPECT_EQ(hits, std::vector<Graphic*>{&shade});
}

TEST_F(CanvasTest, GroupsAnswerForEverythingBelowThem) {
    Canvas& canvas = MakeCanvas("canvas");
    GameObject& screen = MakeImage("screen", canvas.GetTransform(), {0, 0}, {100, 100});
    GameObject& button = MakeImage("button", screen.GetTransform(), {0, 0}, {10, 10});
    CanvasGroup& group = screen.AddComponent<CanvasGroup>();
    EXPECT_TRUE(CanvasGroup::InteractableAt(button));
    EXPECT_TRUE(CanvasGroup::BlocksRaycastsAt(button));
    group.SetInteractable(false);
    group.SetBlocksRaycasts(false);
    EXPECT_FALSE(CanvasGroup::InteractableAt(button));
    EXPECT_FALSE(CanvasGroup::BlocksRaycastsAt(button));
    EXPECT_TRUE(CanvasGroup::InteractableAt(canvas.GetGameObject()));
    group.SetAlpha(3);
    EXPECT_EQ(group.Alpha(), 1.0f);
    group.SetEnabled(false);
    EXPECT_TRUE(CanvasGroup::InteractableAt(button));
}

} // namespace
