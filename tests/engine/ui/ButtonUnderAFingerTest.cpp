#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/platform/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiInput.h"

#include <gtest/gtest.h>

#include <functional>

using namespace engine;

namespace {

// Runs its action on the first frame that sees a touch, before the
// interface's input does (it started first), as a game screen that closes
// on any touch and lets the next offer open in the same frame.
class OnTouch : public Component {
public:
    std::function<void()> Action;

protected:
    void Update() override {
        if (!Action || !GetGameObject().GetEngine().GetInput().HasTouch()) return;
        auto action = std::move(Action);
        Action = nullptr;
        action();
    }
};

// A full-screen background button (the settings' backdrop) and, hidden, a
// popup whose "Get it!" button sits in the middle of the 1080 x 1920 screen.
class ButtonUnderAFingerTest : public ::testing::Test {
protected:
    ButtonUnderAFingerTest() {
        opener = &engine.CreateObject("opener").AddComponent<OnTouch>();
        engine.CreateObject("event system").AddComponent<UiInput>();
        Canvas& canvas = engine.CreateObject("canvas").AddComponent<Canvas>();
        backdrop = &MakeButton("backdrop", canvas.GetTransform(), {1080, 1920});
        popup = &engine.CreateObject("popup", &canvas.GetTransform());
        RectTransform::Of(*popup).Place({0.5f, 0.5f}, {0, 0}, {600, 600});
        group = &popup->AddComponent<CanvasGroup>();
        getIt = &MakeButton("Get it!", popup->GetTransform(), {300, 150});
        popup->SetActive(false);
        clicks[0] = backdrop->OnClick.Subscribe([this] { ++backdropClicks; });
        clicks[1] = getIt->OnClick.Subscribe([this] { ++getItClicks; });
        backend.Step();
    }

    Button& MakeButton(const char* name, Transform& parent, glm::vec2 size) {
        GameObject& object = engine.CreateObject(name, &parent);
        RectTransform::Of(object).Place({0.5f, 0.5f}, {0, 0}, size);
        object.AddComponent<Image>();
        return object.AddComponent<Button>();
    }

    // Down, a frame, up, a frame: on the popup's button.
    void Tap() {
        input.PointerDown(Middle);
        backend.Step();
        input.PointerUp(Middle);
        backend.Step();
    }

    static constexpr glm::vec2 Middle{540, 960};
    HeadlessBackend backend;
    Engine& engine = backend.GetEngine();
    Input& input = engine.GetInput();
    OnTouch* opener = nullptr;
    Button* backdrop = nullptr;
    GameObject* popup = nullptr;
    CanvasGroup* group = nullptr;
    Button* getIt = nullptr;
    Subscription clicks[2];
    int backdropClicks = 0;
    int getItClicks = 0;
};

TEST_F(ButtonUnderAFingerTest, APopupThatOpensUnderAFallingFingerTakesNoClickFromIt) {
    opener->Action = [this] { popup->SetActive(true); };
    input.PointerDown(Middle);
    backend.Step(); // the popup opens, then the interface sees the touch
    ASSERT_TRUE(popup->ActiveSelf());
    EXPECT_FALSE(getIt->IsPressed()) << "the finger came down on the backdrop";
    input.PointerUp(Middle);
    backend.Step();
    EXPECT_EQ(getItClicks, 0);
    EXPECT_EQ(backdropClicks, 0) << "swallowed: the popup covers the backdrop";

    // Open from the frame before, a tap on it is a tap.
    Tap();
    EXPECT_EQ(getItClicks, 1);
}

TEST_F(ButtonUnderAFingerTest, AButtonThatBecomesUsableUnderAFallingFingerTakesNoClickFromIt) {
    struct Case {
        const char* What;
        std::function<void()> Lock, Unlock;
    };
    const Case cases[] = {
        {"its own flag", [this] { getIt->SetInteractable(false); }, [this] { getIt->SetInteractable(true); }},
        {"a canvas group above", [this] { group->SetInteractable(false); }, [this] { group->SetInteractable(true); }},
    };
    popup->SetActive(true);
    backend.Step();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        c.Lock();
        backend.Step();
        getItClicks = 0;
        opener->Action = c.Unlock;
        Tap();
        ASSERT_TRUE(getIt->IsInteractable());
        EXPECT_EQ(getItClicks, 0) << "the press began while it could not be used";
        Tap();
        EXPECT_EQ(getItClicks, 1);
    }
}

TEST_F(ButtonUnderAFingerTest, APressHeldWhileThePopupOpensIsNoClickWhereItEnds) {
    input.PointerDown(Middle);
    backend.Step(); // on the backdrop
    EXPECT_TRUE(backdrop->IsPressed());
    popup->SetActive(true);
    backend.Step();
    input.PointerUp(Middle);
    backend.Step();
    EXPECT_EQ(getItClicks, 0);
    EXPECT_EQ(backdropClicks, 0) << "released over the popup, not over the backdrop";
}

} // namespace
