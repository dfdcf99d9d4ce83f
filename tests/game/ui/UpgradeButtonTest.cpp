/*
 * Checks the three upgrade buttons in a running game scene: buying, the look that follows the
 * balance, the free offer paid for with an ad, and the slide on a win. SetUp boots the scene with
 * scripted ad services, swaps in its own price tables and builds the buttons by hand. The tests
 * then change coins or streaks, tap, and step frames. Frames last 0.1 s unless a test changes
 * that, so frame counts below stand for tenths of a second.
 */
#include "UiFixture.h"

#include "game/services/ServicesFixture.h"

#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/Sprite.h"
#include "game/services/RewardedAdButton.h"
#include "game/ui/UpgradeButton.h"

#include <array>

namespace {

using Type = game::UpgradeButton::Type;

// Six steps a track, priced 10, 20, ... 60, in both worlds.
game::UpgradeData LongTables() {
    std::vector<game::WorldUpgradeData> all;
    for (const char* name : {"Meadow", "Desert"}) {
        game::WorldUpgradeData w;
        w.WorldName = name;
        // Desert costs a hundred times as much, 1000 to 6000, so a price label tells which world's
        // table is in use.
        const uint64_t scale = std::string(name) == "Desert" ? 100u : 1u;
        for (int i = 0; i < 6; ++i) {
            game::UpgradeSpeedStep s;
            s.Price = scale * 10u * static_cast<uint64_t>(i + 1);
            s.Speed = 1.0f + static_cast<float>(i);
            w.SpeedLevels.push_back(s);
            game::UpgradeStep step;
            step.Price = s.Price;
            w.WorkersLevels.push_back(step);
            w.StrengthLevels.push_back(step);
        }
        all.push_back(std::move(w));
    }
    return game::UpgradeData(std::move(all));
}

// One button's parts, as the play screen builds them.
struct Built {
    game::UpgradeButton* Button = nullptr;
    engine::Text* Price = nullptr;
    engine::Text* Level = nullptr;
    engine::GameObject* CanUpgrade = nullptr;
    engine::GameObject* Dollar = nullptr;
    engine::Image* Back = nullptr;
    game::RewardedAdButton* Ad = nullptr;
    engine::ParticleSystem* Fx = nullptr;
};

class UpgradeButtonTest : public ui_tests::UiTest {
protected:
    // Indexed by the number behind Type: MakeButton receives the index cast to it.
    std::array<Built, 3> buttons;
    engine::TextStyle canStyle;
    engine::TextStyle cantStyle;
    static constexpr float StartY = 100.0f;

    // The game-flow scene with the ad services on scripted SDKs, so the
    // free offer's ad can really be watched.
    services::Fakes sdks;

    // Main is registered before booting, so the scene that boots already holds the ad services.
    // The tables come after, because Upgrades() needs the running scene's instance, and the
    // buttons come last, so they start with these prices.
    void SetUp() override {
        UiTest::SetUp();
        Engine().Scenes().Register("Main", [this](engine::Engine& e) {
            BuildMain(e);
            game::SdkServicesBuilder::Build(e, sdks.Set());
        });
        BootToLevel();
        Upgrades().SetData(LongTables());
        canStyle.Color = {1, 1, 1, 1};
        cantStyle.Color = {0.5f, 0.5f, 0.5f, 1};
        // The buttons stand at x = 0, 200 and 400.
        for (int i = 0; i < 3; ++i) buttons[static_cast<size_t>(i)] = MakeButton(static_cast<Type>(i), 200.0f * static_cast<float>(i));
        Backend().Step(); // the buttons start
    }

    // Builds the children first, then hands them over through SetParts before a frame runs, so the
    // button has its parts when it starts.
    Built MakeButton(Type type, float x) {
        Built b;
        engine::GameObject& root = Child("Upgrade" + std::to_string(static_cast<int>(type)));
        engine::RectTransform::Of(root).SetAnchoredPosition({x, StartY});
        b.Back = &root.AddComponent<engine::Image>();
        b.Price = &Label("Price", &root);
        b.Level = &Label("Level", &root);
        b.CanUpgrade = &Child("CanUpgrade", &root);
        b.Dollar = &Child("Dollar", &root);
        engine::GameObject& ad = Child("AdIcon", &root);
        ad.AddComponent<engine::Image>();
        ad.AddComponent<engine::Button>();
        b.Ad = &ad.AddComponent<game::RewardedAdButton>();
        b.Fx = &Child("Fx", &root).AddComponent<engine::ParticleSystem>();
        game::UpgradeButton::Parts parts;
        parts.Track = type;
        parts.UpgradeFX = b.Fx;
        parts.Price = b.Price;
        parts.Level = b.Level;
        parts.CanUpgrade = b.CanUpgrade;
        parts.DollarIcon = b.Dollar;
        parts.Back = b.Back;
        parts.AdIcon = b.Ad;
        parts.CanUpgradeBack = "button";
        parts.CantUpgradeBack = "pill";
        parts.CanUpgradePriceMat = canStyle;
        parts.CantUpgradePriceMat = cantStyle;
        b.Button = &root.AddComponent<game::UpgradeButton>();
        b.Button->SetParts(std::move(parts));
        return b;
    }

    Built& Speed() { return buttons[0]; }
    void Tap(Built& b) { Finger().Tap(*b.Button); }
    // All three signs must agree: the word, the visible ad icon and the hidden dollar. ActiveSelf
    // is each object's own switch.
    static bool ShowsFree(const Built& b) {
        return b.Price->GetText() == "FREE" && b.Ad->GetGameObject().ActiveSelf() && !b.Dollar->ActiveSelf();
    }
    static float Scale(const Built& b) { return b.Button->GetTransform().LocalScale().x; }
    double Now() { return Engine().GetTime().Now(); }
};

TEST_F(UpgradeButtonTest, WiresEachTrackToItsAdPlacement) {
    EXPECT_EQ(buttons[0].Ad->Placement(), "upgrade_speed");
    EXPECT_EQ(buttons[1].Ad->Placement(), "upgrade_workers");
    EXPECT_EQ(buttons[2].Ad->Placement(), "upgrade_strength");
    for (const Built& b : buttons) {
        EXPECT_EQ(b.Level->GetText(), "lv.1");
        EXPECT_EQ(b.Price->GetText(), "10");
        EXPECT_FALSE(b.Ad->GetGameObject().ActiveSelf());
        EXPECT_TRUE(b.Dollar->ActiveSelf());
    }
}

TEST_F(UpgradeButtonTest, APaidPurchaseClimbsPlaysTheEffectAndRefreshesLabels) {
    Tap(Speed());
    // The level starts with 50 coins, and the first step costs 10.
    EXPECT_EQ(Coins().Coins(), 40u);
    EXPECT_EQ(Speed().Level->GetText(), "lv.2");
    EXPECT_EQ(Speed().Price->GetText(), "20");
    EXPECT_TRUE(Speed().Fx->IsPlaying());
    EXPECT_EQ(buttons[1].Level->GetText(), "lv.1") << "other tracks are untouched";
}

TEST_F(UpgradeButtonTest, AffordabilityLookFollowsTheBalance) {
    // The flag, the sprite and the colour are checked before a frame passes, so they have to
    // follow the coin change directly. The scale is checked after a step.
    Coins().SetCoins(5);
    Built& b = Speed();
    EXPECT_FALSE(b.Button->LastCanUpgrade());
    EXPECT_FALSE(b.CanUpgrade->ActiveSelf());
    ASSERT_NE(b.Back->GetSprite(), nullptr);
    EXPECT_EQ(b.Back->GetSprite()->Name, "pill");
    EXPECT_EQ(b.Price->Style().Color, cantStyle.Color);
    Backend().Step(); // 0.1 s
    EXPECT_FLOAT_EQ(Scale(b), 0.9f);

    Coins().SetCoins(10); // exactly the price
    EXPECT_TRUE(b.Button->LastCanUpgrade());
    EXPECT_TRUE(b.CanUpgrade->ActiveSelf());
    EXPECT_EQ(b.Back->GetSprite()->Name, "button");
    EXPECT_EQ(b.Price->Style().Color, canStyle.Color);
    Backend().Step();
    EXPECT_FLOAT_EQ(Scale(b), 1.0f);
}

TEST_F(UpgradeButtonTest, AtTheTopLabelsReadMaxAndAPressNeitherShrinksButShakes) {
    Coins().SetCoins(1000);
    // Six steps leave five climbs from level 1, costing 10 + 20 + 30 + 40 + 50 = 150. Plenty of
    // the 1000 remains, so a refusal from here on comes from the end of the track and not from the
    // balance.
    for (int i = 0; i < 5; ++i) Tap(Speed());
    Built& b = Speed();
    EXPECT_EQ(b.Level->GetText(), "lv.MAX");
    EXPECT_EQ(b.Price->GetText(), "MAX");
    EXPECT_FALSE(b.Button->LastCanUpgrade()) << "rich, but nothing left to buy";
    Backend().Step();
    EXPECT_FLOAT_EQ(Scale(b), 0.9f);

    engine::PointerEvent press;
    press.Inside = true;
    // Calling the handler directly keeps the press within one moment, so no frame can alter the
    // scale before it is read.
    b.Button->OnPointerDown(press);
    EXPECT_EQ(b.Button->CurrentState(), engine::Button::State::Pressed);
    EXPECT_FLOAT_EQ(Scale(b), 0.9f) << "a button that cannot buy does not shrink";
    EXPECT_FALSE(b.Button->SoundPlayed());

    // Where the canvas draws the button and takes its touches.
    const auto drawnAt = [&b] { return b.Button->Rect().WorldCorners()[0]; };
    const glm::vec3 rest = drawnAt();
    const uint64_t before = Coins().Coins();
    Backend().SetFrameSeconds(0.025); // the shake lasts 0.1 s: watch it inside
    Tap(b);
    // This step and the three frames below make 4 * 0.025 = 0.1 s, the full length of the shake.
    // At the usual 0.1 s frame, a single step would jump over it.
    Backend().Step();
    EXPECT_NE(drawnAt().x, rest.x) << "a refused purchase shakes where it is seen";
    EXPECT_EQ(drawnAt().y, rest.y) << "sideways only";
    Backend().RunFrames(3); // 0.1 s: the shake ends where it began
    EXPECT_EQ(drawnAt(), rest);
    EXPECT_EQ(Coins().Coins(), before);
}

TEST_F(UpgradeButtonTest, AnAffordableButtonShrinksWhilePressed) {
    engine::PointerEvent press;
    press.Inside = true;
    Speed().Button->OnPointerDown(press);
    EXPECT_FLOAT_EQ(Scale(Speed()), 0.95f);
    EXPECT_TRUE(Speed().Button->SoundPlayed());
    // The release restores the size without a frame in between and clears the sound flag, ready
    // for the next press.
    Speed().Button->OnPointerUp(press);
    EXPECT_FLOAT_EQ(Scale(Speed()), 1.0f);
    EXPECT_FALSE(Speed().Button->SoundPlayed());
}

TEST_F(UpgradeButtonTest, ThreeQuickPurchasesEndingShortOfferTheNextStepForTenRealSeconds) {
    // After two purchases 30 coins are left, exactly the third price, so no offer is due. The
    // third empties the balance with 40 still to pay, and the offer appears.
    Coins().SetCoins(60); // exactly 10 + 20 + 30
    Tap(Speed());
    Backend().Step();
    Tap(Speed());
    EXPECT_EQ(Upgrades().SpeedUpgradeInRow(), 2);
    EXPECT_FALSE(Speed().Button->FreeUpgradeActive()) << "the balance still covers the third step";
    Backend().Step();
    Tap(Speed());
    ASSERT_EQ(Upgrades().SpeedUpgradeInRow(), 3);
    EXPECT_EQ(Coins().Coins(), 0u);
    EXPECT_TRUE(ShowsFree(Speed()));
    EXPECT_TRUE(Speed().Button->LastCanUpgrade());
    // The next offer is counted from the start of this one: 15 s, of which the offer itself takes
    // 10.
    EXPECT_FLOAT_EQ(Speed().Button->NextFreeUpgradeTime(), static_cast<float>(Now()) + 15.0f);
    for (size_t i = 1; i < 3; ++i) EXPECT_FALSE(ShowsFree(buttons[i]));

    Engine().GetTime().SetTimeScale(2.0f); // the window is in real time
    // 99 frames are 9.9 s of real time but 19.8 s of game time, so a window counted in game time
    // would have closed long before.
    Backend().RunFrames(99);
    EXPECT_TRUE(ShowsFree(Speed()));
    Backend().Step(); // 10 s of real time
    EXPECT_FALSE(Speed().Button->FreeUpgradeActive());
    EXPECT_EQ(Speed().Price->GetText(), "40");
    EXPECT_TRUE(Speed().Dollar->ActiveSelf());
    EXPECT_FALSE(Speed().Ad->GetGameObject().ActiveSelf());
    EXPECT_FALSE(Speed().Button->LastCanUpgrade());
}

TEST_F(UpgradeButtonTest, OffersAreAtLeastFifteenSecondsApart) {
    Coins().SetCoins(0);
    // Setting the streak stands in for two purchases. With no coins to cover the price, this opens
    // an offer straight away.
    Upgrades().SetSpeedUpgradeInRow(2);
    ASSERT_TRUE(Speed().Button->FreeUpgradeActive());
    // Refused asks change nothing, so one run can walk up to the cool-down.
    struct Case {
        int frame; // from the start of the first offer, 0.1 s each
        bool offered;
    };
    int at = 0;
    // At 12 s the first offer has been over for two seconds, yet the cool-down still refuses. 14.9
    // s and 15.0 s sit on either side of its end.
    for (const Case c : {Case{120, false}, Case{149, false}, Case{150, true}}) {
        SCOPED_TRACE(c.frame);
        Backend().RunFrames(c.frame - at);
        at = c.frame;
        // Writing the same count again still asks for an offer, which the last case depends on.
        Upgrades().SetSpeedUpgradeInRow(2);
        EXPECT_EQ(Speed().Button->FreeUpgradeActive(), c.offered);
    }
}

TEST_F(UpgradeButtonTest, ASinglePurchaseNeverOffersAndNeitherDoesAnAffordablePrice) {
    Coins().SetCoins(10);
    // The purchase leaves 0 coins against a price of 20, so the short streak is the one thing that
    // holds the offer back.
    Tap(Speed());
    EXPECT_EQ(Upgrades().SpeedUpgradeInRow(), 1);
    EXPECT_FALSE(Speed().Button->FreeUpgradeActive());
    // Now the streak is long enough but the coins match the price exactly, which counts as
    // covered.
    Coins().SetCoins(20);
    Upgrades().SetSpeedUpgradeInRow(2);
    EXPECT_FALSE(Speed().Button->FreeUpgradeActive()) << "the price is covered";
}

TEST_F(UpgradeButtonTest, TakingTheOfferClimbsForFreeWithoutTheEffect) {
    Coins().SetCoins(0);
    Upgrades().SetSpeedUpgradeInRow(2);
    ASSERT_TRUE(ShowsFree(Speed()));
    // The ad has to be ready before the tap, so the test waits for it within a limit.
    ASSERT_TRUE(Backend().RunUntil([] { return game::AdSystem::Instance()->IsRewardedReady(); }, 2));
    // Taps the ad icon and not the upgrade button, which is the path that gives the step without
    // spending coins.
    Finger().Tap(*Speed().Ad);
    sdks.Ads->WatchToEnd();
    Backend().Step(); // the reward arrives
    EXPECT_FALSE(Speed().Button->FreeUpgradeActive());
    EXPECT_EQ(Upgrades().SpeedLevel(), 2);
    EXPECT_EQ(Coins().Coins(), 0u);
    EXPECT_EQ(Speed().Level->GetText(), "lv.2");
    EXPECT_EQ(Speed().Price->GetText(), "20");
    EXPECT_FALSE(Speed().Fx->IsPlaying());
    EXPECT_TRUE(Speed().Dollar->ActiveSelf());
}

TEST_F(UpgradeButtonTest, ChangingWorldEndsTheOfferAndShowsTheNewWorld) {
    Coins().SetCoins(0);
    Upgrades().SetSpeedUpgradeInRow(2);
    ASSERT_TRUE(Speed().Button->FreeUpgradeActive());
    ASSERT_TRUE(Worlds().UnlockNextWorld(true));
    ASSERT_TRUE(Worlds().ChangeWorld("Desert"));
    // The change of world finishes some frames after it is asked for, so the test runs until the
    // index moves.
    ASSERT_TRUE(Backend().RunUntil([] { return Worlds().CurrentWorldIndex() == 1; }, 10));
    EXPECT_FALSE(Speed().Button->FreeUpgradeActive());
    // The first Desert price is 100 * 10 = 1000, written short.
    EXPECT_EQ(Speed().Price->GetText(), "1k");
    EXPECT_EQ(Speed().Level->GetText(), "lv.1");
}

TEST_F(UpgradeButtonTest, SlidesAwayOnAWinAndBackOnTheNextLevelInHalfASecond) {
    Built& b = Speed();
    // The button has taken its resting height from where MakeButton placed it, and it returns
    // there after the slide.
    ASSERT_FLOAT_EQ(b.Button->StartY(), StartY);
    Controller().WinLevel();
    // Four frames are 0.4 s, so the button must still be on its way. The fifth completes the half
    // second and has to land exactly on -275.
    Backend().RunFrames(4);
    EXPECT_GT(b.Button->Rect().AnchoredPosition().y, -275.0f);
    Backend().Step();
    EXPECT_EQ(b.Button->Rect().AnchoredPosition(), glm::vec2(0.0f, -275.0f));
    StartLevelAgain();
    Backend().RunFrames(4);
    EXPECT_LT(b.Button->Rect().AnchoredPosition().y, StartY);
    Backend().Step();
    EXPECT_EQ(b.Button->Rect().AnchoredPosition(), glm::vec2(0.0f, StartY));
    // The third button shows this best: it stands at x = 400, while the first is at 0 and could
    // not reveal a reset x.
    EXPECT_EQ(buttons[2].Button->Rect().AnchoredPosition(), glm::vec2(400.0f, StartY)) << "x is kept";
}

} // namespace
