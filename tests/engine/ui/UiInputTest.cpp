/*
 * Builds small scenes of canvases, images, buttons, masks and groups on a headless engine, then
 * checks which graphics a screen point hits and who receives a tap. Geometry checks go through
 * NamesAt, which asks UiInput::RaycastAll directly and works without a frame in between. Checks of
 * clicks and presses send pointer input and then step the backend before reading the outcome. The
 * fixture's canvas is centred on (540, 960) of a 1080 x 1920 screen, so an image on it covers that
 * centre plus its offset, give or take half its size.
 */
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiInput.h"
#include "support/Pointer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Members are initialised in the order they are declared: engine needs backend, MakeCanvas needs
// engine, and root needs canvas. Reordering them would use a reference before it is bound. The
// constructor body runs last, so the event system is created after the canvas.
class UiInputTest : public ::testing::Test {
protected:
    UiInputTest() { engine.CreateObject("event system").AddComponent<UiInput>(); }

    Canvas& MakeCanvas(const char* name, int sortOrder = 0) {
        Canvas& c = engine.CreateObject(name).AddComponent<Canvas>();
        c.SetSortOrder(sortOrder);
        return c;
    }

    // An image at `position` from the parent's centre.
    GameObject& MakeImage(const char* name, Transform& parent, glm::vec2 position, glm::vec2 size) {
        // The new object becomes the parent's latest child, so the order of MakeImage calls also
        // decides which sibling ends up on top.
        GameObject& object = engine.CreateObject(name, &parent);
        // The anchor {0.5, 0.5} is the parent's centre. On the root, position {100, 0} with width
        // 400 gives 540 + 100 - 200 = 440 to 840.
        RectTransform::Of(object).Place({0.5f, 0.5f}, position, size);
        object.AddComponent<Image>();
        return object;
    }

    // Names of what is under the point, topmost first.
    static std::vector<std::string> NamesAt(glm::vec2 point) {
        std::vector<std::string> names;
        for (const UiInput::Hit& hit : UiInput::RaycastAll(point)) names.push_back(hit.Target->GetGameObject().Name());
        return names;
    }

    // Runs a frame after the tap, so the caller can read click counts straight away.
    void Tap(glm::vec2 at) {
        testing_support::Pointer(backend).Tap(at);
        backend.Step();
    }

    HeadlessBackend backend;
    Engine& engine = backend.GetEngine();
    Input& input = engine.GetInput();
    Canvas& canvas = MakeCanvas("canvas");
    Transform& root = canvas.GetTransform();
};

using Names = std::vector<std::string>;

TEST_F(UiInputTest, TopmostTargetWinsByHierarchyOrder) {
    MakeImage("a", root, {0, 0}, {400, 400});          // 340..740
    MakeImage("b", root, {100, 0}, {400, 400});        // 440..840, a later sibling: on top
    GameObject& panel = MakeImage("panel", root, {0, -600}, {400, 400});
    // Covers 490..590 x 310..410 inside the panel's 340..740 x 160..560. At (540, 360) both are
    // hit with the child above its parent, while (700, 360) reaches the panel alone.
    MakeImage("panel child", panel.GetTransform(), {0, 0}, {100, 100});

    struct Case {
        glm::vec2 Point;
        Names Expected;
    };
    const std::vector<Case> cases = {
        {{390, 960}, {"a"}},
        {{640, 960}, {"b", "a"}},
        {{800, 960}, {"b"}},
        {{900, 960}, {}},
        {{540, 360}, {"panel child", "panel"}},
        {{700, 360}, {"panel"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Point.x << "," << c.Point.y);
        EXPECT_EQ(NamesAt(c.Point), c.Expected);
        // The yes-or-no query must agree with the full list: it is false exactly where no graphic
        // is hit, as at (900, 960).
        EXPECT_EQ(UiInput::IsOverInterface(c.Point), !c.Expected.empty());
    }
}

TEST_F(UiInputTest, CanvasesStackBySortOrderAndOverlaysCoverWorldCanvases) {
    Canvas& popup = MakeCanvas("popup", 10);
    Canvas& hud = MakeCanvas("hud", 5); // created later but sorted below the popup
    MakeImage("on canvas", root, {0, 0}, {200, 200});
    MakeImage("on popup", popup.GetTransform(), {0, 0}, {200, 200});
    MakeImage("on hud", hud.GetTransform(), {0, 0}, {200, 200});
    // The three images share one rectangle, so only the sort orders 10, 5 and 0 can decide the
    // result.
    EXPECT_EQ(NamesAt({540, 960}), (Names{"on popup", "on hud", "on canvas"}));
    // Takes effect without a frame in between. The orders are now 5, 0 and -1, which puts the
    // popup below the fixture's canvas.
    popup.SetSortOrder(-1);
    EXPECT_EQ(NamesAt({540, 960}), (Names{"on hud", "on canvas", "on popup"}));
    popup.SetEnabled(false);
    EXPECT_EQ(NamesAt({540, 960}), (Names{"on hud", "on canvas"}));
}

TEST_F(UiInputTest, InactiveDisabledAndNonTargetGraphicsAreIgnored) {
    MakeImage("under", root, {0, 0}, {400, 400});
    GameObject& top = MakeImage("top", root, {0, 0}, {400, 400});
    EXPECT_EQ(NamesAt({540, 960}), (Names{"top", "under"}));

    top.SetActive(false);
    EXPECT_EQ(NamesAt({540, 960}), (Names{"under"}));
    // Each switch is turned back on before the next is tried, so the missing "top" is down to one
    // cause at a time.
    top.SetActive(true);
    top.GetComponent<Image>()->SetEnabled(false);
    EXPECT_EQ(NamesAt({540, 960}), (Names{"under"}));
    top.GetComponent<Image>()->SetEnabled(true);
    top.GetComponent<Image>()->SetRaycastTarget(false);
    EXPECT_EQ(NamesAt({540, 960}), (Names{"under"}));

    // An inactive parent hides its whole tree.
    GameObject& group = engine.CreateObject("group", &root);
    // The group has no Image, so it never appears in the names itself. It only gives its child a
    // rectangle to be placed in.
    RectTransform::Of(group).Stretch();
    MakeImage("grouped", group.GetTransform(), {0, 0}, {400, 400});
    // "top" is still not a raycast target here, so the new image is the first entry and "under"
    // remains below it.
    EXPECT_EQ(NamesAt({540, 960})[0], "grouped");
    group.SetActive(false);
    EXPECT_EQ(NamesAt({540, 960}), (Names{"under"}));
}

TEST_F(UiInputTest, ATransparentSplashThatStoppedBlockingLetsTapsThrough) {
    GameObject& buttonObject = MakeImage("play", root, {0, 0}, {300, 150});
    Button& button = buttonObject.AddComponent<Button>();
    int clicks = 0;
    const Subscription s = button.OnClick.Subscribe([&] { ++clicks; });
    // Covers the whole screen and is created after the button, so it lies on top of it.
    GameObject& splash = MakeImage("splash", root, {0, 0}, {1080, 1920});
    CanvasGroup& group = splash.AddComponent<CanvasGroup>();
    backend.Step();

    // Faded out but still blocking: the splash eats the tap.
    group.SetAlpha(0);
    Tap({540, 960});
    EXPECT_EQ(clicks, 0);
    // Alpha plays no part in the raycast: at alpha 0 the splash is still the first hit, which is
    // why the button got no click.
    EXPECT_EQ(NamesAt({540, 960}), (Names{"splash", "play"}));

    // This flag, not the alpha, is what opens the way to the button.
    group.SetBlocksRaycasts(false);
    EXPECT_EQ(NamesAt({540, 960}), (Names{"play"}));
    Tap({540, 960});
    EXPECT_EQ(clicks, 1);

    // Children of a group that lets touches through are let through too; a
    // disabled group has no say.
    MakeImage("splash logo", splash.GetTransform(), {0, 0}, {100, 100});
    EXPECT_EQ(NamesAt({540, 960}), (Names{"play"}));
    group.SetEnabled(false);
    // With the group disabled its flag no longer counts, although it is still set to false. The
    // logo comes first as a child of the splash.
    EXPECT_EQ(NamesAt({540, 960}), (Names{"splash logo", "splash", "play"}));
}

TEST_F(UiInputTest, ANonInteractableButtonSwallowsTheTapItDoesNotTake) {
    GameObject& lowerObject = MakeImage("lower", root, {0, 0}, {400, 400});
    Button& lower = lowerObject.AddComponent<Button>();
    // Covers 390..690 x 885..1035, wholly within the lower button's 340..740 x 760..1160, so a tap
    // at the centre lies over both.
    GameObject& upperObject = MakeImage("upper", root, {0, 0}, {300, 150});
    Button& upper = upperObject.AddComponent<Button>();
    int lowerClicks = 0, upperClicks = 0;
    const Subscription a = lower.OnClick.Subscribe([&] { ++lowerClicks; });
    const Subscription b = upper.OnClick.Subscribe([&] { ++upperClicks; });
    backend.Step();

    upper.SetInteractable(false);
    Tap({540, 960});
    EXPECT_EQ(upperClicks, 0);
    // The tap must not fall through: the topmost graphic keeps it even when its button refuses the
    // click.
    EXPECT_EQ(lowerClicks, 0);
    Tap({540, 1120}); // off the upper one, on the lower one
    EXPECT_EQ(lowerClicks, 1);
    // Once interactable again the upper button takes the centre tap, and the lower count stays at
    // 1 from the tap before.
    upper.SetInteractable(true);
    Tap({540, 960});
    EXPECT_EQ(upperClicks, 1);
    EXPECT_EQ(lowerClicks, 1);
}

TEST_F(UiInputTest, MasksClipTouchesToTheirRect) {
    GameObject& viewport = MakeImage("viewport", root, {0, 0}, {400, 200}); // 340..740 x 860..1060
    viewport.AddComponent<RectMask>();
    MakeImage("row inside", viewport.GetTransform(), {0, 0}, {400, 100});
    MakeImage("row below", viewport.GetTransform(), {0, -150}, {400, 100}); // 760..860 vertically: outside
    EXPECT_EQ(NamesAt({540, 960}), (Names{"row inside", "viewport"}));
    // The point lies within the lower row but 60 pixels outside the viewport, so the mask removes
    // the row from the hits.
    EXPECT_EQ(NamesAt({540, 800}), Names{});
    viewport.GetComponent<RectMask>()->SetEnabled(false);
    // Without the mask the row is hit outside its parent's rectangle. The viewport is absent
    // because its own image starts at 860.
    EXPECT_EQ(NamesAt({540, 800}), (Names{"row below"}));
}

TEST_F(UiInputTest, WorldCanvasesAreHitThroughTheMainCamera) {
    // Looking along +z with a 90 degree view on a 1000 x 1000 screen: at
    // z = 10 a metre is 50 pixels and (x, y, 10) shows at (500 + 50x, 500 + 50y).
    GameObject& cameraObject = engine.CreateObject("camera");
    // The raycast finds its camera by this tag, since no camera is handed to the canvas.
    cameraObject.SetTag(std::string(Camera::MainCameraTag));
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.SetFieldOfView(90);
    camera.SetScreenSize({1000, 1000});

    GameObject& worldObject = engine.CreateObject("above the worker");
    Canvas& world = worldObject.AddComponent<Canvas>();
    world.SetRenderMode(RenderMode::WorldSpace);
    worldObject.GetComponent<RectTransform>()->SetSizeDelta({400, 400});
    worldObject.GetTransform().SetPosition({0, 0, 10});
    // Turns canvas units into centimetres, so an image 200 units wide measures 2 m, which is 100
    // pixels at z = 10.
    worldObject.GetTransform().SetLocalScale(glm::vec3(0.01f));
    MakeImage("tap button", worldObject.GetTransform(), {0, 0}, {200, 200}); // 2 x 2 m: pixels 450..550

    EXPECT_EQ(NamesAt({500, 500}), (Names{"tap button"}));
    EXPECT_EQ(NamesAt({540, 460}), (Names{"tap button"}));
    EXPECT_EQ(NamesAt({560, 500}), Names{});
    // Turned to face away a little, it shows narrower on the screen.
    worldObject.GetTransform().SetRotation(glm::angleAxis(glm::radians(60.0f), glm::vec3(0, 1, 0)));
    // Turning by 60 degrees halves the width, as cos 60 = 0.5. The edges move from 50 pixels off
    // centre to roughly 23 and 27, the nearer edge being the wider one, so 540 now misses and 520
    // still hits.
    EXPECT_EQ(NamesAt({540, 500}), Names{});
    EXPECT_EQ(NamesAt({520, 500}), (Names{"tap button"}));

    // An overlay over the same pixel is on top.
    MakeImage("hud", root, {-40, -460}, {100, 100}); // 450..550 x 450..550 on the 1080 x 1920 screen
    EXPECT_EQ(NamesAt({500, 500}), (Names{"hud", "tap button"}));

    // With no camera a world canvas is seen by nobody.
    cameraObject.SetActive(false);
    // The overlay is still hit, so it does not depend on the camera.
    EXPECT_EQ(NamesAt({500, 500}), (Names{"hud"}));
}

TEST_F(UiInputTest, PressesWithNothingUnderThemBelongToTheScene) {
    // The fixture's constructor created this component, so the search has one to find.
    UiInput& ui = *engine.FindObjectOfType<UiInput>();
    MakeImage("panel", root, {0, 0}, {200, 200});
    backend.Step();
    // The panel covers 440..640 x 860..1060, so this press starts on empty screen.
    input.PointerDown({100, 100});
    backend.Step();
    // A press over nothing is still tracked as a press. What tells it apart is the null target and
    // the false interface flag.
    EXPECT_TRUE(ui.IsPressing());
    EXPECT_FALSE(ui.IsPointerOverInterface());
    EXPECT_EQ(ui.PressTarget(), nullptr);
    // Ends the first press and lets a frame see the release, so the next PointerDown begins a new
    // one over the panel.
    input.PointerUp({100, 100});
    backend.Step();
    input.PointerDown({540, 960});
    backend.Step();
    EXPECT_TRUE(ui.IsPointerOverInterface());
}

} // namespace
