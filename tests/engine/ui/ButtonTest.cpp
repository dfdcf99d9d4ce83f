/*
 * Drives a button with pointer events in a headless engine and checks its state, its looks and its
 * clicks. An event enters Input, UiInput turns it into a press, drag or release when a frame runs,
 * and the button answers with a state change, a tint and perhaps a click. Positions are screen
 * pixels with y upwards, and on this screen they equal canvas units. The scroll fixture builds on
 * the same setup with a button inside a ScrollRect.
 */
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/platform/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiInput.h"
#include "support/Pointer.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace engine;

namespace {

using State = Button::State;

// Records every look it is asked for, as a game button that draws its own
// press (a scale-down, a click sound) would receive them.
class JournalButton : public Button {
public:
    std::vector<std::pair<State, bool>> Looks;

protected:
    // The base call applies the tint; without it the fade test would see a colour that does not
    // change.
    void OnVisualStateChanged(State state, bool instant) override {
        Looks.emplace_back(state, instant);
        Button::OnVisualStateChanged(state, instant);
    }
};

// A 300 x 150 button in the middle of the 1080 x 1920 screen: 390..690 x 885..1035.
class ButtonTest : public ::testing::Test {
protected:
    ButtonTest() {
        engine.CreateObject("event system").AddComponent<UiInput>();
        buttonObject = &MakeImage("button", canvas.GetTransform(), {0, 0}, {300, 150});
        button = &buttonObject->AddComponent<JournalButton>();
        subscription = button->OnClick.Subscribe([this] { ++clicks; });
        backend.Step();
    }

    GameObject& MakeImage(const char* name, Transform& parent, glm::vec2 position, glm::vec2 size) {
        GameObject& object = engine.CreateObject(name, &parent);
        RectTransform::Of(object).Place({0.5f, 0.5f}, position, size);
        object.AddComponent<Image>();
        return object;
    }

    // The tests read the state straight after these helpers without a Step of their own, while
    // events given to input directly need one.
    void Down(glm::vec2 at) { testing_support::Pointer(backend).Down(at); }
    void MoveTo(glm::vec2 at) { testing_support::Pointer(backend).MoveTo(at); }
    void Up(glm::vec2 at) { testing_support::Pointer(backend).Up(at); }

    HeadlessBackend backend;
    Engine& engine = backend.GetEngine();
    Input& input = engine.GetInput();
    Canvas& canvas = engine.CreateObject("canvas").AddComponent<Canvas>();
    GameObject* buttonObject = nullptr;
    JournalButton* button = nullptr;
    Subscription subscription;
    int clicks = 0;
};

TEST_F(ButtonTest, ClicksOnReleaseInsideAfterAPressInside) {
    Down({540, 960});
    EXPECT_EQ(button->CurrentState(), State::Pressed);
    EXPECT_EQ(clicks, 0);
    Up({600, 1000});
    EXPECT_EQ(clicks, 1); // on the release frame, not later
    EXPECT_EQ(button->CurrentState(), State::Normal);
    backend.RunFrames(3);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, APressAndReleaseWithinOneFrameStillClicks) {
    input.PointerDown({540, 960});
    input.PointerUp({540, 960});
    // Both events are waiting when this frame runs, but it delivers only the press; the release
    // and its click come with the next one.
    backend.Step();
    EXPECT_EQ(clicks, 0);
    backend.Step();
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, ReleasingOffTheButtonDoesNotClick) {
    Down({540, 960});
    MoveTo({540, 1050}); // slid off the top, within the drag threshold of nothing that drags
    // Still held, but 15 px above the top edge at 1035. The press is suspended, not given up, so
    // sliding back on makes the button Pressed again.
    EXPECT_EQ(button->CurrentState(), State::Highlighted);
    MoveTo({540, 1000}); // back on
    EXPECT_EQ(button->CurrentState(), State::Pressed);
    MoveTo({540, 1200});
    Up({540, 1200});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(button->CurrentState(), State::Normal);

    // A press that began elsewhere and ends on the button is no click either.
    Down({540, 1300});
    MoveTo({540, 960});
    Up({540, 960});
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, VisualStateHookSeesPressReleaseAndDisable) {
    // Enabling shows the starting look at once.
    ASSERT_EQ(button->Looks.size(), 1u);
    EXPECT_EQ(button->Looks[0], std::make_pair(State::Normal, true));
    button->Looks.clear();

    Down({540, 960});
    Up({540, 960});
    button->SetInteractable(false);
    Down({540, 960}); // ignored: no look, no click
    Up({540, 960});
    button->SetInteractable(true);
    // Disabling is shown at once, while the other changes may fade. The tap made while disabled
    // leaves no entry between Disabled and the last Normal.
    const std::vector<std::pair<State, bool>> expected = {
        {State::Pressed, false}, {State::Normal, false}, {State::Disabled, true}, {State::Normal, false}};
    EXPECT_EQ(button->Looks, expected);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, MadeNonInteractableMidPressDropsThePressAtOnce) {
    Down({540, 960});
    button->Looks.clear();
    button->SetInteractable(false);
    EXPECT_FALSE(button->IsPressed());
    // One entry only: the press ends straight in Disabled, without passing through Normal.
    EXPECT_EQ(button->Looks, (std::vector<std::pair<State, bool>>{{State::Disabled, true}}));
    Up({540, 960});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(button->CurrentState(), State::Disabled);
}

TEST_F(ButtonTest, CanvasGroupAboveTurnsButtonsOffAndOn) {
    CanvasGroup& group = canvas.GetGameObject().AddComponent<CanvasGroup>();
    button->Looks.clear();
    group.SetInteractable(false);
    EXPECT_FALSE(button->IsInteractable());
    EXPECT_TRUE(button->Interactable()); // its own flag is untouched
    EXPECT_EQ(button->CurrentState(), State::Disabled);
    Down({540, 960});
    Up({540, 960});
    EXPECT_EQ(clicks, 0);
    group.SetInteractable(true);
    EXPECT_EQ(button->CurrentState(), State::Normal);
    // The group keeps its false flag when it is disabled on the next line, so the button comes
    // back because the group is ignored, not because the flag changed.
    group.SetInteractable(false);
    group.SetEnabled(false); // a disabled group has no say
    EXPECT_EQ(button->CurrentState(), State::Normal);
    Down({540, 960});
    Up({540, 960});
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, ColourTintFadesToTheStateColourInRealTime) {
    Image& image = *buttonObject->GetComponent<Image>();
    EXPECT_EQ(image.Tint(), button->Colors().Normal);
    engine.GetTime().SetTimeScale(0); // a paused game still presses
    Down({540, 960}); // the fade starts this frame and lasts 0.1 s: 6 frames
    backend.RunFrames(5);
    EXPECT_NE(image.Tint(), button->Colors().Pressed);
    backend.Step();
    EXPECT_EQ(image.Tint(), button->Colors().Pressed);
    button->SetInteractable(false);
    EXPECT_EQ(image.Tint(), button->Colors().Disabled); // at once

    button->SetInteractable(true);
    // Six frames finish the fade back to Normal, so that it cannot overwrite the white tint set
    // below.
    backend.RunFrames(6);
    button->SetTransition(Button::Transition::None);
    image.SetTint(glm::vec4(1.0f));
    Down({540, 960});
    backend.RunFrames(10);
    EXPECT_EQ(image.Tint(), glm::vec4(1.0f));
    EXPECT_EQ(button->CurrentState(), State::Pressed);
}

TEST_F(ButtonTest, DeactivatingOrDestroyingMidPressIsSafe) {
    Down({540, 960});
    buttonObject->SetActive(false);
    EXPECT_FALSE(button->IsPressed());
    Up({540, 960});
    EXPECT_EQ(clicks, 0);
    buttonObject->SetActive(true);
    Down({540, 960});
    // The object goes at the end of the frame. After the Step, button and buttonObject point to
    // nothing, so only the click counter may be looked at.
    Destroy(*buttonObject);
    backend.Step();
    Up({540, 960});
    EXPECT_EQ(clicks, 0);
}

// A list of buttons in a scroll view: a finger that moves far enough scrolls
// the list instead of pressing the row it started on.
class ButtonInScrollTest : public ButtonTest {
protected:
    ButtonInScrollTest() {
        GameObject& view = MakeImage("view", canvas.GetTransform(), {0, 0}, {800, 1000});
        view.AddComponent<RectMask>();
        scroll = &view.AddComponent<ScrollRect>();
        GameObject& content = engine.CreateObject("content", &view.GetTransform());
        RectTransform& contentRect = RectTransform::Of(content);
        // Content 3000 tall in a view of 1000 leaves 2000 to scroll. With anchor and pivot both at
        // the top edge, the anchored y is how far the content has moved up: 0 to 2000, and 1000 at
        // the half-way position set below.
        contentRect.Place({0.5f, 1}, {0, 0}, {800, 3000});
        contentRect.SetPivot({0.5f, 1});
        scroll->SetContent(&contentRect);
        scroll->SetMovement(ScrollRect::MovementType::Clamped);
        scroll->SetNormalizedPosition(0.5f);
        // In the content's centre, 1500 below its top. That top is 1000 above the view's, so the
        // row is 500 below the view's top, which is screen y 960, where the tests press.
        GameObject& rowObject = MakeImage("row", content.GetTransform(), {0, 0}, {700, 150});
        rowObject.GetComponent<RectTransform>()->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        row = &rowObject.AddComponent<JournalButton>();
        rowSubscription = row->OnClick.Subscribe([this] { ++rowClicks; });
        // The base fixture's button covers the same spot and would compete with the row for the
        // presses.
        buttonObject->SetActive(false);
        backend.Step();
    }
    ScrollRect* scroll = nullptr;
    JournalButton* row = nullptr;
    Subscription rowSubscription;
    int rowClicks = 0;
};

TEST_F(ButtonInScrollTest, ADragBeyondTheThresholdCancelsThePressAndScrolls) {
    const float before = scroll->NormalizedPosition();
    Down({540, 960});
    EXPECT_EQ(row->CurrentState(), State::Pressed);
    MoveTo({540, 975}); // 15 px: still a press
    EXPECT_EQ(row->CurrentState(), State::Pressed);
    MoveTo({540, 990}); // 30 px: a drag
    // y 990 is still over the row, so it is the drag that ended the press, not leaving the row.
    EXPECT_EQ(row->CurrentState(), State::Normal);
    EXPECT_TRUE(scroll->IsDragging());
    MoveTo({540, 1090});
    // The finger moved 130 in all, but the content follows only from where the drag was
    // recognised: 1090 - 990 = 100. The normalized position falls from 0.5 to (2000 - 1100) / 2000
    // = 0.45.
    EXPECT_NEAR(scroll->Content()->AnchoredPosition().y, 1000 + 100, 1e-3f);
    EXPECT_LT(scroll->NormalizedPosition(), before);
    // The row moved with the content to 985..1135, so the finger lifts over the very row it
    // pressed and still gives no click.
    Up({540, 1090});
    EXPECT_EQ(rowClicks, 0);
    EXPECT_FALSE(scroll->IsDragging());
}

TEST_F(ButtonInScrollTest, ASmallWobbleStillClicks) {
    Down({540, 960});
    MoveTo({548, 972});
    // 8 across and 12 up is about 14.4 px, less than the 15 px that still counted as a press
    // above.
    Up({548, 972});
    EXPECT_EQ(rowClicks, 1);
    EXPECT_FALSE(scroll->IsDragging());
}

} // namespace
