/*
 * Calls a button's pointer handlers directly, without a finger or canvas, and reads the scale and
 * the sound flag it keeps for the current press. A press shrinks it to 0.95 and sets the flag;
 * sliding off or switching it off undoes both.
 */
#include "UiFixture.h"

#include "engine/ui/PointerEvent.h"
#include "game/ui/ScalableButton.h"

namespace {

class ScalableButtonTest : public ui_tests::UiTest {
protected:
    game::ScalableButton* button = nullptr;

    void SetUp() override {
        UiTest::SetUp();
        BootToLevel();
        button = &Child("Button").AddComponent<game::ScalableButton>();
        Backend().Step();
    }
    float Scale() const { return button->GetTransform().LocalScale().x; }
    // Inside is the one field set; the other fields keep their defaults.
    static engine::PointerEvent At(bool inside) {
        engine::PointerEvent e;
        e.Inside = inside;
        return e;
    }
};

TEST_F(ScalableButtonTest, ShrinksWhilePressedAndClicksOncePerPress) {
    button->OnPointerDown(At(true));
    EXPECT_EQ(button->GetTransform().LocalScale(), glm::vec3(0.95f));
    EXPECT_TRUE(button->SoundPlayed());
    button->OnPointerMove(At(false)); // slid off: not pressed-looking any more
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
    EXPECT_FALSE(button->SoundPlayed());
    button->OnPointerUp(At(false));
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

TEST_F(ScalableButtonTest, SwitchingItOffMidPressRestoresItAtOnce) {
    button->OnPointerDown(At(true));
    ASSERT_FLOAT_EQ(Scale(), 0.95f);
    // No pointer-up follows, so the switch-off itself has to end the press.
    button->SetInteractable(false);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
    EXPECT_FALSE(button->SoundPlayed());
}

} // namespace
