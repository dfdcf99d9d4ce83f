#include "BonusesFixture.h"

#include <optional>

namespace {

using bonuses_tests::BonusesTest;

class BonusKingTest : public BonusesTest {
protected:
    // Which side bonus is being offered now: true speed, false squad.
    static std::optional<bool> SideOffer() {
        if (Speed().Shown()) return true;
        if (Squad().Shown()) return false;
        return std::nullopt;
    }

    // Steps until a new side offer is made (a button becomes shown);
    // returns the bonus offered.
    std::optional<bool> NextSideOffer(double maxSeconds = 40) {
        std::optional<bool> before = SideOffer();
        std::optional<bool> now;
        const bool seen = Backend().RunUntil(
            [&] {
                now = SideOffer();
                if (now && now != before) return true;
                before = now;
                return false;
            },
            maxSeconds);
        EXPECT_TRUE(seen) << "no new side offer";
        return now;
    }
};

TEST_F(BonusKingTest, OffersDoubleProfitAndOneOfTheOthersTakingTurns) {
    BootToLevel();
    Step();
    EXPECT_TRUE(Profit().Shown());
    ASSERT_TRUE(SideOffer().has_value());
    EXPECT_FALSE(Speed().Shown() && Squad().Shown());

    bool offered = *SideOffer();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The offer runs out (30 s, then its slide-out); the other comes on the next frame.
        std::optional<bool> next = NextSideOffer();
        ASSERT_TRUE(next.has_value());
        EXPECT_NE(*next, offered);
        EXPECT_FALSE(Speed().Shown() && Squad().Shown());
        offered = *next;
    }

    // Taking one hands over to the other once its button is away.
    if (offered) TakeBySideButton(Speed());
    else TakeBySideButton(Squad());
    std::optional<bool> after = NextSideOffer(2);
    ASSERT_TRUE(after.has_value());
    EXPECT_NE(*after, offered);
}

TEST_F(BonusKingTest, DoubleProfitIsNotOfferedWhileItRunsAndAgainAsSoonAsItEnds) {
    BootToLevel();
    ASSERT_TRUE(Backend().RunUntil([] { return Profit().IsAdReady() && XOf(Profit()) == Profit().ShownX(); }, 2));
    TakeBySideButton(Profit());
    const int paid = Frame();
    Step(2); // the slide-out is over
    while (Profit().BonusActive()) {
        ASSERT_FALSE(Profit().Shown()) << "offered while running, frame " << Frame() - paid;
        Step();
    }
    Step();
    EXPECT_TRUE(Profit().Shown()) << "offered again on the frame after the end";
}

TEST_F(BonusKingTest, FifthIgnoredSideOfferOpensThePopupForThatBonus) {
    BootToLevel();
    Step();
    std::vector<bool> offers{*SideOffer()};
    while (offers.size() < 5) {
        EXPECT_FALSE(Popup().IsOpen()) << "after " << offers.size() << " offers";
        offers.push_back(*NextSideOffer());
    }
    ASSERT_TRUE(Popup().IsOpen());
    const bool fifth = offers.back();
    EXPECT_EQ(Popup().IsSpeed(), fifth);
    EXPECT_EQ(SideOffer(), std::optional<bool>(fifth)) << "the side button of the same bonus is offered too";

    auto text = [this](const char* name) { return Part<engine::Text>(Popup().GetGameObject(), name)->GetText(); };
    EXPECT_EQ(text("Title"), fifth ? "Double Speed!" : "Squad Bonus!");
    EXPECT_EQ(text("Message"), fifth ? "Increase the speed of your workers" : "Call the bonus squad for help");
    EXPECT_EQ(PopupTake().Placement(), fifth ? "bonus_popup_speed" : "bonus_popup_squad");
    EXPECT_EQ(Part<engine::RectTransform>(Popup().GetGameObject(), "SpeedPicture")->GetGameObject().ActiveSelf(), fifth);
    EXPECT_EQ(Part<engine::RectTransform>(Popup().GetGameObject(), "SquadPicture")->GetGameObject().ActiveSelf(), !fifth);
    EXPECT_EQ(Part<engine::Text>(Popup().GetGameObject(), "SquadSize")->GetText(), "+12");
    EXPECT_EQ(King().SkippedBonuses(), 0);

    // Taken through the popup: that bonus starts at once, the popup closes.
    Step(); // its button starts
    ASSERT_TRUE(Backend().RunUntil([this] { return PopupTake().IsAdReady(); }, 2));
    Finger().Tap(ButtonOf(PopupTake()));
    sdks.Ads->WatchToEnd();
    ASSERT_TRUE(Backend().RunUntil([this] { return !Popup().IsOpen(); }, 2));
    if (fifth) EXPECT_TRUE(Speed().BonusActive());
    else EXPECT_EQ(Squad().Guys().size(), 12u);
}

// Starting double speed, and its end 60 s later, each reset the count of
// ignored side offers; so does the squad's start and end.
TEST_F(BonusKingTest, ABonusStartingOrEndingResetsTheIgnoredOffers) {
    BootToLevel();
    Step();
    NextSideOffer();
    NextSideOffer();
    ASSERT_EQ(King().SkippedBonuses(), 3);
    Speed().ActivateBonus();
    EXPECT_EQ(King().SkippedBonuses(), 0);
    Backend().RunFor(59);
    const int before = King().SkippedBonuses();
    EXPECT_GT(before, 0);
    ASSERT_TRUE(Backend().RunUntil([] { return !Speed().BonusActive(); }, 2));
    EXPECT_EQ(King().SkippedBonuses(), 0) << "the end resets it too";
    EXPECT_FALSE(Popup().IsOpen());
}

TEST_F(BonusKingTest, PopupCloseButtonAppearsAfterThreeSecondsOfRealTime) {
    BootToLevel();
    // Half-speed game time: the 3 s are counted on the real clock.
    Engine().GetTime().SetTimeScale(0.5f);
    Popup().Show(false);
    engine::GameObject& close = PopupClose();
    EXPECT_FALSE(close.ActiveSelf());
    Step(3 * FramesPerSecond - 1);
    EXPECT_FALSE(close.ActiveSelf()) << "one frame before the 3 s";
    Step();
    EXPECT_TRUE(close.ActiveSelf());

    Finger().Tap(ButtonOf(*close.GetComponent<engine::Button>()));
    EXPECT_FALSE(Popup().IsOpen());
    EXPECT_FALSE(Squad().BonusActive());
    EXPECT_TRUE(Squad().Guys().empty());

    // Opened again: hidden for another full 3 s.
    Popup().Show(true);
    EXPECT_FALSE(close.ActiveSelf());
    Step(3 * FramesPerSecond - 1);
    EXPECT_FALSE(close.ActiveSelf());
    Step();
    EXPECT_TRUE(close.ActiveSelf());
}

TEST_F(BonusKingTest, VIPMomentsComeOncePerWindowAndLevel) {
    BootToLevel();
    game::BonusKing& king = King();
    struct Case {
        int progress;
        int used; // moments used after it
    };
    king.ResetVIP();
    EXPECT_EQ(king.VIPMomentsUsed(), 0);
    for (const Case c : {Case{0, 1}, Case{4, 1}, Case{5, 1}, Case{30, 1}, Case{31, 2}, Case{39, 2}, Case{40, 2},
                         Case{65, 2}, Case{74, 3}, Case{100, 3}}) {
        SCOPED_TRACE(c.progress);
        king.OnLevelProgressChanged(c.progress);
        EXPECT_EQ(king.VIPMomentsUsed(), c.used);
    }
    EXPECT_TRUE(king.VIPPending());

    // Each window's edges, each met first on a fresh level: progress 4 is
    // still the first moment even when no 0 came before it.
    for (const Case c : {Case{4, 1}, Case{5, 0}, Case{30, 0}, Case{31, 1}, Case{39, 1}, Case{40, 0}, Case{65, 0},
                         Case{66, 1}, Case{74, 1}, Case{75, 0}}) {
        SCOPED_TRACE(c.progress);
        king.ResetVIP();
        king.OnLevelProgressChanged(c.progress);
        EXPECT_EQ(king.VIPMomentsUsed(), c.used);
    }

    // A level resumed half-built never sees the windows it is past; the
    // first moment waits for a progress of 4 or less.
    king.ResetVIP();
    for (const Case c : {Case{50, 0}, Case{70, 1}, Case{90, 1}, Case{2, 2}}) {
        SCOPED_TRACE(c.progress);
        king.OnLevelProgressChanged(c.progress);
        EXPECT_EQ(king.VIPMomentsUsed(), c.used);
    }
}

} // namespace
