/*
 * Works the settings panel by touch and by the back key: opening and closing, the three switches,
 * the click sound and the stored values. A tap travels through the switch to its service, then to
 * the stored preferences and back to the row's picture, and the tests look at each of these ends.
 * While shown, the panel keeps its own action on the back stack above the exit screen's. Frames
 * last a tenth of a second, so two of them cover the panel's opening.
 */
#include "engine/render/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "game/ui/PanelShowAnimation.h"
#include "game/ui/ShellSprites.h"
#include "game/ui/SwitchKnob.h"
#include "ShellFixture.h"

#include <vector>

namespace {

using game::BackAction;
using shell_tests::ShellTest;

// Another screen that takes the back key.
class OtherScreen : public engine::Component {
public:
    // Left empty because the tests compare the bound action and never run it.
    void Back() {}
};

class SettingsTest : public ShellTest {
protected:
    // Searches the row's direct children and reads the sprite name. A row without a switch gives
    // "none", which fails the comparison with a readable value.
    std::string SwitchSprite(const std::string& row) {
        engine::Transform& r = Named(row).GetTransform();
        for (size_t i = 0; i < r.ChildCount(); ++i) {
            engine::GameObject& child = r.Child(i).GetGameObject();
            if (child.Name() == "Switch") return child.GetComponent<engine::Image>()->GetSprite()->Name;
        }
        return "none";
    }
    bool AnimatorShows() {
        auto* animator = SettingsPanel().GetGameObject().GetComponent<engine::Animator>();
        return animator->GetBool(engine::Animator::StringToHash("Show"));
    }
    game::PanelShowAnimation& Panel() { return *Named("Panel").GetComponent<game::PanelShowAnimation>(); }
    // Waits until the panel is fully open, so that a later tap finds its rows in their final
    // places. A failed ASSERT leaves this helper only; the calling test runs on.
    void Open() {
        Tap("SettingsButton");
        Backend().RunFrames(2); // the panel opens in 0.2 s
        ASSERT_TRUE(SettingsPanel().IsShown());
        ASSERT_TRUE(Panel().IsOpen());
    }
};

TEST_F(SettingsTest, TheGearOpensThePanelAndTheBackKeyClosesItLeavingTheExitScreenHidden) {
    EXPECT_FALSE(SettingsPanel().IsShown());
    EXPECT_EQ(Panel().Progress(), 0.0f);
    Tap("SettingsButton");
    EXPECT_TRUE(SettingsPanel().IsShown());
    EXPECT_TRUE(AnimatorShows());
    EXPECT_EQ(Mapping().BackActions().Peek(), BackAction::Bind(SettingsPanel(), &game::Settings::Back));
    Backend().RunFrames(2);
    EXPECT_TRUE(Panel().IsOpen());

    PressBack();
    EXPECT_FALSE(SettingsPanel().IsShown());
    EXPECT_FALSE(AnimatorShows());
    // One press runs just the top action: it closes the panel and does not reach the exit screen's
    // toggle, which is on top again afterwards.
    EXPECT_FALSE(Exit().IsShown());
    EXPECT_EQ(Mapping().BackActions().Peek(), BackAction::Bind(Exit(), &game::ExitScreen::Toggle));
    Backend().RunFrames(2);
    EXPECT_EQ(Panel().Progress(), 0.0f);
}

TEST_F(SettingsTest, TheGearClosesAnOpenPanelToo) {
    Open();
    Tap("SettingsButton");
    EXPECT_FALSE(SettingsPanel().IsShown()) << "the gear lies inside the area that keeps the panel open";
}

TEST_F(SettingsTest, ShowRegistersBackOnceAndHidingTakesItOutFromUnderOthers) {
    SettingsPanel().Show(true);
    // A second Show(true) must not add a second entry, or one would be left behind after hiding.
    SettingsPanel().Show(true);
    EXPECT_EQ(Mapping().BackActions().Count(), 3); // do-nothing, exit screen, settings
    auto& other = Engine().CreateObject("other").AddComponent<OtherScreen>();
    Mapping().RegisterBackMapping(BackAction::Bind(other, &OtherScreen::Back));
    // The stack goes from 4 back to 3 by losing an entry below the top, so the other screen keeps
    // the back key.
    SettingsPanel().Show(false);
    EXPECT_EQ(Mapping().BackActions().Count(), 3);
    EXPECT_FALSE(Mapping().BackActions().Contains(BackAction::Bind(SettingsPanel(), &game::Settings::Back)));
    EXPECT_EQ(Mapping().BackActions().Peek(), BackAction::Bind(other, &OtherScreen::Back));
}

TEST_F(SettingsTest, ATouchInsideKeepsThePanelOpenAndOneOutsideClosesItOnTouchDown) {
    Open();
    const glm::vec2 inside = Centre("Title");
    Down(inside);
    // The touch is held over three frames, because closing is decided while a finger is down;
    // holding must not count as a touch outside.
    Backend().RunFrames(3); // held
    EXPECT_TRUE(SettingsPanel().IsShown());
    Up(inside);

    Down({200.0f, 300.0f});
    EXPECT_FALSE(SettingsPanel().IsShown()) << "closed in the frame the finger came down";
    // Ends the touch after the check, which shows that the closing did not wait for the release.
    Up({200.0f, 300.0f});
}

TEST_F(SettingsTest, EachSwitchFlipsItsSettingAndShowsItsNewState) {
    Open();
    struct Case {
        const char* Row;
        std::function<bool()> Read;
        const char* Key;
    };
    // Each row is checked in three places: the picture, the live service and the stored value. A
    // fallback of -1 tells a missing key from a stored 0.
    const std::vector<Case> cases = {
        {"MusicButton", [] { return Audio().MusicActive(); }, "MusicActive"},
        {"SoundsButton", [] { return Audio().SoundsActive(); }, "SoundsActive"},
        {"VibroButton", [] { return Vibration().VibratorActive(); }, "VibratorActive"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SwitchSprite(c.Row), game::ShellSprites::ToggleOn) << c.Row;
        Tap(c.Row);
        EXPECT_FALSE(c.Read()) << c.Row;
        EXPECT_EQ(SwitchSprite(c.Row), game::ShellSprites::ToggleOff) << c.Row;
        EXPECT_EQ(Backend().GetPlatform().Prefs().GetInt(c.Key, -1), 0) << c.Row;
        // The second tap shows that the switch goes both ways and leaves the setting on.
        Tap(c.Row);
        EXPECT_TRUE(c.Read()) << c.Row;
        EXPECT_EQ(SwitchSprite(c.Row), game::ShellSprites::ToggleOn) << c.Row;
        EXPECT_TRUE(SettingsPanel().IsShown()) << "a switch is inside the panel";
    }
    EXPECT_TRUE(Haptics().IsActive()) << "the haptics follow the switch";
}

TEST_F(SettingsTest, AFlippedSwitchSlidesItsKnobAcrossInsteadOfJumping) {
    Open();
    engine::Transform* found = Named("MusicButton").GetTransform().Find("Switch/Knob");
    ASSERT_NE(found, nullptr);
    engine::RectTransform& knob = engine::RectTransform::Of(found->GetGameObject());
    const game::SwitchKnob& slider = *found->GetGameObject().GetComponent<game::SwitchKnob>();
    // The two resting places lie on opposite sides of zero: off is negative, on is positive.
    EXPECT_LT(slider.Target(false), 0.0f);
    EXPECT_GT(slider.Target(true), 0.0f);
    EXPECT_FLOAT_EQ(knob.AnchoredPosition().x, slider.Target(true)) << "on: the knob stands right, from the start";

    Tap("MusicButton");
    EXPECT_EQ(SwitchSprite("MusicButton"), game::ShellSprites::ToggleOff) << "the track changes at once";
    // The margin of 1 rules out a knob that has already arrived; a jump would land right on the
    // target.
    EXPECT_GT(knob.AnchoredPosition().x, slider.Target(false) + 1.0f) << "the knob is still on its way";
    // The extra 0.1 s is one frame of slack, so rounding of the slide time cannot leave the knob
    // short.
    Backend().RunFor(game::SwitchKnob::SlideSeconds + 0.1);
    EXPECT_FLOAT_EQ(knob.AnchoredPosition().x, slider.Target(false)) << "off: left, where it stays";
    // Another half second shows that the knob neither drifts nor springs back.
    Backend().RunFor(0.5);
    EXPECT_FLOAT_EQ(knob.AnchoredPosition().x, slider.Target(false));

    Tap("MusicButton");
    Backend().RunFor(game::SwitchKnob::SlideSeconds + 0.1);
    EXPECT_FLOAT_EQ(knob.AnchoredPosition().x, slider.Target(true));
}

TEST_F(SettingsTest, SwitchingMusicOffAndOnFromThePanelRestartsIt) {
    // Ten frames bring the music to about 1 s, far enough that a restart can be told from a
    // resume.
    Backend().RunFrames(10);
    auto* music = Named("Music").GetComponent<engine::AudioSource>();
    EXPECT_GT(music->Time(), 0.9);
    Open();
    Tap("MusicButton");
    EXPECT_FALSE(music->IsPlaying());
    Tap("MusicButton");
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_LT(music->Time(), 0.1 + 1e-6) << "from the start: at most the one frame of the release";
    EXPECT_EQ(SwitchSprite("MusicButton"), game::ShellSprites::ToggleOn);
}

TEST_F(SettingsTest, APressClicksOnceShrinksTheButtonAndTheReleaseBringsItBack) {
    // The centre is taken before the press, since the test needs the same point for the touch and
    // its release.
    const glm::vec2 gear = Centre("SettingsButton");
    engine::Transform& button = Named("SettingsButton").GetTransform();
    Down(gear);
    EXPECT_EQ(Clicks(), 1);
    EXPECT_FLOAT_EQ(button.LocalScale().x, 0.95f);
    Backend().RunFrames(5); // held
    EXPECT_EQ(Clicks(), 1) << "one click per press, however long it is held";
    Up(gear);
    EXPECT_EQ(Clicks(), 1) << "the release does not click";
    EXPECT_FLOAT_EQ(button.LocalScale().x, 1.0f);
    Tap("SettingsButton");
    EXPECT_EQ(Clicks(), 2);
    // Clicks are played at half volume; the last sound the device played is the second tap's.
    EXPECT_FLOAT_EQ(Device().Plays().back().VolumeScale, 0.5f);
}

TEST_F(SettingsTest, TheSwitchesStartFromTheStoredSettings) {
    // The hook has to be in place before Restart, as it fills the preferences the new run starts
    // from. Sounds are left unset and come up switched on.
    before = [](engine::Platform& platform) {
        platform.Prefs().SetInt("MusicActive", 0);
        platform.Prefs().SetInt("VibratorActive", 0);
    };
    Restart();
    EXPECT_EQ(SwitchSprite("MusicButton"), game::ShellSprites::ToggleOff);
    EXPECT_EQ(SwitchSprite("SoundsButton"), game::ShellSprites::ToggleOn);
    EXPECT_EQ(SwitchSprite("VibroButton"), game::ShellSprites::ToggleOff);
}

TEST_F(SettingsTest, AClosedPanelLetsTouchesThroughAndItsSwitchesCannotBePressed) {
    // Where the music row would be, a closed panel neither switches nor clicks.
    SettingsPanel().Show(true);
    // The row's place is measured with the panel open, because that is where a player would
    // remember it. Show is called directly instead of tapping the gear, so the click count is
    // still 0 at the end.
    Backend().RunFrames(2);
    const glm::vec2 row = Centre("MusicButton");
    SettingsPanel().Show(false);
    Backend().RunFrames(2);
    Down(row);
    Up(row);
    EXPECT_TRUE(Audio().MusicActive());
    EXPECT_EQ(Clicks(), 0);
}

} // namespace
