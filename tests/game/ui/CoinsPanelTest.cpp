/*
 * Checks the coin panel's reward show and when the amount reaches the balance. AddCoins shows the
 * label and starts the burst at once, waits one second of real time, moves and shrinks the label
 * for half a second, and only then credits the coins. The tests count frames of 0.1 s, so a credit
 * falls on the fifteenth frame after its call. The last test follows a credited amount on to the
 * save file.
 */
#include "UiFixture.h"

#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "game/economy/SaveSystem.h"
#include "game/ui/CoinsPanel.h"

#include <nlohmann/json.hpp>

namespace {

class CoinsPanelTest : public ui_tests::UiTest {
protected:
    game::CoinsPanel* panel = nullptr;
    engine::Text* balance = nullptr;
    engine::Text* added = nullptr;
    engine::ParticleSystem* burst = nullptr;
    const glm::vec2 labelStart{40.0f, -120.0f};

    // The order matters: the level is booted first, then the parts are built and handed over with
    // SetParts, and only then does a step start the panel, which shows the balance at its start.
    void SetUp() override {
        UiTest::SetUp();
        BootToLevel();
        engine::GameObject& root = Child("CoinsPanel");
        balance = &Label("Balance", &root);
        added = &Label("Added", &root);
        engine::RectTransform::Of(added->GetGameObject()).SetAnchoredPosition(labelStart);
        // Hidden beforehand, so the tests can see that AddCoins itself switches the label on.
        added->GetGameObject().SetActive(false);
        burst = &Child("Burst", &root).AddComponent<engine::ParticleSystem>();
        panel = &root.AddComponent<game::CoinsPanel>();
        panel->SetParts({balance, burst, added, &root.AddComponent<engine::Button>()});
        Backend().Step(); // the panel starts
    }
};

TEST_F(CoinsPanelTest, ShowsTheBalanceAtStartAndFollowsItInOneStep) {
    EXPECT_EQ(balance->GetText(), "50");
    Coins().SetCoins(1234);
    EXPECT_EQ(balance->GetText(), "1.23k");
}

TEST_F(CoinsPanelTest, CreditsOneAndAHalfSecondsAfterTheCallAndNotBefore) {
    panel->AddCoins(1500);
    EXPECT_EQ(added->GetText(), "+1.5k");
    EXPECT_TRUE(added->GetGameObject().ActiveSelf());
    EXPECT_TRUE(burst->IsPlaying());
    EXPECT_EQ(panel->AddedRect().AnchoredPosition(), labelStart);

    Backend().RunFrames(10); // the real-time wait: the label has not moved yet
    EXPECT_EQ(panel->AddedRect().AnchoredPosition(), labelStart);
    // Frame 14, or 1.4 s: the label is already on its way, but the balance must still be
    // untouched.
    Backend().RunFrames(4);
    EXPECT_EQ(Coins().Coins(), 50u) << "a save made now must not hold the amount yet";
    EXPECT_EQ(balance->GetText(), "50");
    Backend().Step(); // 1.5 s
    EXPECT_EQ(Coins().Coins(), 1550u);
    EXPECT_EQ(balance->GetText(), "1.55k");
    EXPECT_EQ(panel->AddedRect().AnchoredPosition(), game::CoinsPanel::LabelEndPosition);
    EXPECT_EQ(panel->AddedRect().GetTransform().LocalScale(), glm::vec3(0.0f));
    EXPECT_TRUE(added->GetGameObject().ActiveSelf()) << "left shown at scale 0";
}

TEST_F(CoinsPanelTest, TheRealTimeWaitIgnoresTheTimeScale) {
    Engine().GetTime().SetTimeScale(0.5f);
    panel->AddCoins(10);
    // 1.1 s of real time but only 0.55 s of game time at half speed. The label has begun to
    // shrink, which it could not have done if the wait followed the game clock.
    Backend().RunFrames(11); // a game-time wait would not end before frame 20
    EXPECT_NE(panel->AddedRect().GetTransform().LocalScale(), glm::vec3(1.0f)) << "the shrink starts after 1 s of real time";
}

TEST_F(CoinsPanelTest, TwoCallsHalfASecondApartEachCreditOnItsOwnTime) {
    panel->AddCoins(100);
    // The second call comes at frame 5, so the credits are due at frames 15 and 20. Each call
    // keeps its own amount and timing, while both share one label that shows the latest call.
    Backend().RunFrames(5);
    panel->AddCoins(20);
    EXPECT_EQ(added->GetText(), "+20");
    EXPECT_EQ(panel->AddedRect().AnchoredPosition(), labelStart) << "the second call puts the label back";
    EXPECT_EQ(panel->AddedRect().GetTransform().LocalScale(), glm::vec3(1.0f));

    Backend().RunFrames(9);
    EXPECT_EQ(Coins().Coins(), 50u);
    Backend().Step(); // 1.5 s after the first call
    EXPECT_EQ(Coins().Coins(), 150u);
    EXPECT_EQ(added->GetText(), "+20");
    Backend().RunFrames(4);
    EXPECT_EQ(Coins().Coins(), 150u);
    Backend().Step(); // 1.5 s after the second
    EXPECT_EQ(Coins().Coins(), 170u);
    // Runs well past both credits to catch a late repeat of either.
    Backend().RunFrames(20);
    EXPECT_EQ(Coins().Coins(), 170u) << "each amount is credited once";
}

TEST_F(CoinsPanelTest, AddingNothingPlaysTheShowAndCreditsNothing) {
    int changes = 0;
    engine::Subscription s = Coins().CoinsCountChanged.Subscribe([&](uint64_t) { ++changes; });
    panel->AddCoins(0);
    EXPECT_EQ(added->GetText(), "+0");
    EXPECT_TRUE(burst->IsPlaying());
    Backend().RunFrames(20);
    // A zero credit must not even raise the change event, so listeners are not woken for nothing.
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(balance->GetText(), "50");
}

// Every reward (the win's, the tripled one, the VIP's bag, offline income)
// comes through the panel: once credited it is on disk by the next frame,
// with no quit or pause in between.
TEST_F(CoinsPanelTest, ACreditedRewardIsOnDiskByTheNextFrame) {
    // Writes are kept a set time apart. Waiting that out lets the credit below be written without
    // delay; otherwise the level start's write could hold it back.
    Backend().RunFor(game::SaveSystem::SaveSpacingSeconds); // past the level start's write
    auto coinsOnDisk = [this]() -> uint64_t {
        std::string problem;
        const auto json = game::SaveSystem::DecodeFile(Backend().GetPlatform().DataFolder() / "gorvane", problem);
        // A file that cannot be decoded reads as 0, which never equals the expected 1550, so it
        // cannot pass the final check.
        return json ? nlohmann::json::parse(*json)["CoinsSystem"].value("Coins", uint64_t{0}) : 0;
    };
    panel->AddCoins(1500);
    ASSERT_TRUE(Backend().RunUntil([] { return Coins().Coins() == 1550u; }, 2));
    // RunUntil stops on the very frame of the credit. The file still lacks the amount there, which
    // shows that the next step is what writes it.
    EXPECT_NE(coinsOnDisk(), 1550u);
    Backend().Step();
    EXPECT_EQ(coinsOnDisk(), 1550u);
}

} // namespace
