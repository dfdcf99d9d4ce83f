/*
 * Builds small canvases in a headless engine and checks what they hand to a renderer: the order,
 * vertices, colour and clip rect of the draw items. No frame is run; a draw list is worked out on
 * request from the objects as they stand, with the groups and masks above them applied.
 * BuildDrawList makes a fresh list over the canvases, while CollectDrawItems refills items kept by
 * the caller. The last tests check that this reuse, and that of UiMesh, changes neither the
 * contents nor the buffers.
 */
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiMesh.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// A small phone: the reference canvas scaled by 2/3.
class CanvasTest : public ::testing::Test {
protected:
    // The screen size has to be known when the backend is constructed, hence the options built in
    // place. 720 / 1080 and 1280 / 1920 are both 2/3, so an overlay canvas unit is 2/3 of a pixel
    // in the tests below.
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
    // World canvases come before overlay ones whatever their sort order: 100 here still draws
    // before 0 and 5.
    world.SetRenderMode(RenderMode::WorldSpace);
    MakeImage("on top", top.GetTransform(), {0, 0}, {10, 10});
    GameObject& panel = MakeImage("panel", bottom.GetTransform(), {0, 0}, {100, 100});
    MakeImage("panel icon", panel.GetTransform(), {0, 0}, {10, 10});
    MakeImage("after panel", bottom.GetTransform(), {0, 0}, {10, 10});
    MakeImage("in the world", world.GetTransform(), {0, 0}, {10, 10});
    // Within a canvas a parent draws before its children, and siblings draw in the order they were
    // made. Between overlay canvases the higher sort order lies on top.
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
    // 300 x 150 units are 200 x 100 px around the middle of the screen at (360, 640): from (260,
    // 590) to (460, 690). Vertices 0 and 2 are opposite corners.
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
    // At this scale 100 units are one world unit, so the square starts at 3 - 0.5 = 2.5 in x and 1
    // - 0.5 = 0.5 in y, and lies flat at z 2.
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
    // The canvas's 0.5 times the panel's 0.5 is 0.25, and the icon's own 0.8 makes it 0.2. AlphaAt
    // below answers for the groups alone and leaves the icon's alpha out.
    EXPECT_FLOAT_EQ(items[0].Vertices[0].Color.a, 0.25f);
    EXPECT_FLOAT_EQ(items[1].Vertices[0].Color.a, 0.2f);
    EXPECT_FLOAT_EQ(CanvasGroup::AlphaAt(icon.GetGameObject()), 0.25f);
    EXPECT_FLOAT_EQ(panelGroup.EffectiveAlpha(), 0.25f);
    // The mask clips what is under it, not itself: its rect in pixels.
    EXPECT_FALSE(items[0].Clipped);
    ASSERT_TRUE(items[1].Clipped);
    // 600 x 300 units are 400 x 200 px around (360, 640), so the rect starts at (160, 540). Its z
    // and w are width and height, not a second corner.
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
    // With the panel's group out, the canvas's 0.5 times the icon's 0.8 remains.
    EXPECT_FLOAT_EQ(items[1].Vertices[0].Color.a, 0.4f);
}

TEST_F(CanvasTest, AClearGraphicCostsNoDrawButStillTakesTouches) {
    Canvas& canvas = MakeCanvas("canvas");
    // The size is in units, so this is about 480 x 853 px: x 120..600 and y 213..1067, not the
    // whole screen.
    Image& shade = *MakeImage("shade", canvas.GetTransform(), {0, 0}, {720, 1280}).GetComponent<Image>();
    MakeImage("icon", canvas.GetTransform(), {0, 0}, {10, 10});
    shade.SetColor({0, 0, 0, 0});
    EXPECT_EQ(Order(Canvas::BuildDrawList()), std::vector<std::string>{"icon"});
    // A tint that clears it counts the same.
    shade.SetAlpha(0.5f);
    // Colour alpha and tint alpha multiply, so 0.5 * 0 is as clear as a colour without alpha.
    shade.SetTint({1, 1, 1, 0});
    EXPECT_EQ(Order(Canvas::BuildDrawList()), std::vector<std::string>{"icon"});
    shade.SetTint(glm::vec4(1));
    EXPECT_EQ(Order(Canvas::BuildDrawList()), (std::vector<std::string>{"shade", "icon"}));
    // Clear is not gone: it still catches a touch.
    shade.SetAlpha(0.0f);
    std::vector<Graphic*> hits;
    // Inside the shade but well away from the small icon in the middle, so the shade is the only
    // hit.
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
    // A group speaks for what is below it, not for what is above.
    EXPECT_TRUE(CanvasGroup::InteractableAt(canvas.GetGameObject()));
    group.SetAlpha(3);
    EXPECT_EQ(group.Alpha(), 1.0f);
    group.SetEnabled(false);
    EXPECT_TRUE(CanvasGroup::InteractableAt(button));
}

} // namespace

namespace {

// Collected every frame into kept items: each frame holds exactly what a
// fresh collection gives, fewer graphics leave the old items past the
// count, and a frame like the last one fills the same buffers again.
TEST_F(CanvasTest, CollectingIntoKeptItemsGivesWhatAFreshCollectionGivesInTheSameBuffers) {
    Canvas& canvas = MakeCanvas("screen");
    GameObject& panel = MakeImage("panel", canvas.GetTransform(), {0, 0}, {100, 100});
    MakeImage("icon", panel.GetTransform(), {10, 0}, {10, 10});
    MakeImage("badge", canvas.GetTransform(), {0, 40}, {20, 20});
    std::vector<UiDrawItem> kept;
    UiMesh scratch;
    auto collect = [&] {
        // The count starts at 0 for each collection and the call moves it on. kept.size() cannot
        // replace it, as it may include items left from a fuller frame.
        size_t count = 0;
        canvas.CollectDrawItems(kept, count, scratch);
        return count;
    };
    // Looks at the first count items only. Positions and colours are compared exactly, without a
    // tolerance, because both lists come from the same unchanged tree.
    auto same = [](const std::vector<UiDrawItem>& fresh, const std::vector<UiDrawItem>& items, size_t count) {
        if (fresh.size() != count) return false;
        for (size_t i = 0; i < count; ++i) {
            const UiDrawItem& a = fresh[i];
            const UiDrawItem& b = items[i];
            if (a.Source != b.Source || a.Texture != b.Texture || a.Indices != b.Indices || a.Clipped != b.Clipped ||
                a.Vertices.size() != b.Vertices.size())
                return false;
            for (size_t v = 0; v < a.Vertices.size(); ++v)
                if (a.Vertices[v].Position != b.Vertices[v].Position || a.Vertices[v].Color != b.Vertices[v].Color)
                    return false;
        }
        return true;
    };

    size_t count = collect();
    ASSERT_EQ(count, 3u);
    EXPECT_TRUE(same(Canvas::BuildDrawList(), kept, count));
    std::vector<const UiVertex*> buffers;
    // Equal addresses later on mean that no item had to allocate new vertex storage.
    for (size_t i = 0; i < count; ++i) buffers.push_back(kept[i].Vertices.data());

    // Leaves only the badge, which now fills item 0 where the panel was; items 1 and 2 wait unused
    // with their buffers.
    panel.SetActive(false);
    count = collect();
    EXPECT_EQ(count, 1u);
    EXPECT_TRUE(same(Canvas::BuildDrawList(), kept, count));
    EXPECT_EQ(kept.size(), 3u) << "the items past the count stay for the frames to come";

    panel.SetActive(true);
    count = collect();
    ASSERT_EQ(count, 3u);
    EXPECT_TRUE(same(Canvas::BuildDrawList(), kept, count));
    for (size_t i = 0; i < count; ++i) EXPECT_EQ(kept[i].Vertices.data(), buffers[i]) << "item " << i;
}

TEST(UiMesh, ClearedPartsLendTheirBuffersToTheNextFillInTheirOrder) {
    UiMesh mesh;
    auto fill = [&mesh] {
        // The same texture twice in a row goes to one part, so these two quads make 8 vertices
        // there; another texture starts a second part.
        mesh.PartFor(nullptr).AddQuad({0, 0}, {1, 1}, {0, 0}, {1, 1}, glm::vec4(1));
        mesh.PartFor(nullptr).AddQuad({1, 0}, {2, 1}, {0, 0}, {1, 1}, glm::vec4(1));
        // Only an address that differs from null is needed. No bitmap is behind it, so PartFor
        // must use it as a key and not read through it.
        mesh.PartFor(reinterpret_cast<const AtlasBitmap*>(&mesh)).AddQuad({0, 0}, {1, 1}, {0, 0}, {1, 1}, glm::vec4(1));
    };
    fill();
    ASSERT_EQ(mesh.Parts.size(), 2u);
    const std::vector<const UiVertex*> before{mesh.Parts[0].Vertices.data(), mesh.Parts[1].Vertices.data()};
    mesh.Clear();
    EXPECT_TRUE(mesh.Parts.empty());
    EXPECT_EQ(mesh.VertexCount(), 0u);
    fill();
    ASSERT_EQ(mesh.Parts.size(), 2u);
    EXPECT_EQ(mesh.Parts[0].Texture, nullptr);
    EXPECT_EQ(mesh.Parts[0].Vertices.size(), 8u);
    EXPECT_EQ(mesh.Parts[1].Vertices.size(), 4u);
    EXPECT_EQ(mesh.TriangleCount(), 6u);
    const std::vector<const UiVertex*> after{mesh.Parts[0].Vertices.data(), mesh.Parts[1].Vertices.data()};
    EXPECT_EQ(after, before) << "each part is made again in its own buffer";

    // A part taken away (a graphic that drew nothing) lends its buffer too.
    mesh.Clear();
    // Takes the first spare buffer and gives it back unused. It has to be the first one lent
    // again, or the fill below would start in another buffer.
    mesh.PartFor(nullptr);
    mesh.RemoveLastPart();
    EXPECT_TRUE(mesh.Parts.empty());
    fill();
    EXPECT_EQ(mesh.Parts[0].Vertices.data(), before[0]);
}

} // namespace
