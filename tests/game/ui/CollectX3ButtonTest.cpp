/*
 * Hands the CollectX3 button an amount and checks what it shows, then what it pays. The two ad
 * tests win a level first, set their own amount after the win so that it is the last one given,
 * tap the button and let the fake ad run to its end. The balance is then read frame by frame,
 * because the coins land later than the ad ends.
 */
#include "PlayScreenFixture.h"

namespace {

class CollectX3ButtonTest : public ui_tests::PlayScreenTest {
protected:
    void Tap() { Finger().Tap(X3()); }
};

TEST_F(CollectX3ButtonTest, ShowsTheAmountItWasGivenInTheShortFormat) {
    struct Case {
        uint64_t reward;
        const char* text;
    };
    for (const Case c : {Case{0, "0"}, Case{3000, "3k"}, Case{1550000, "1.55m"}}) {
        X3().UpdateView(c.reward);
        EXPECT_EQ(X3().Reward(), c.reward);
        EXPECT_EQ(Part<engine::Text>("Reward")->GetText(), c.text);
    }
}

TEST_F(CollectX3ButtonTest, AWatchedAdCreditsExactlyTheLastGivenAmountOnceThroughThePanel) {
    WinThisLevel();
    Backend().Step();
    X3().UpdateView(999);
    X3().UpdateView(3000); // the last one counts
    const uint64_t before = Coins().Coins();
    Tap();
    sdks.Ads->WatchToEnd();
    Backend().Step(); // the reward arrives: the panel's label starts
    EXPECT_EQ(Part<engine::Text>("Added")->GetText(), "+3k");
    // Five quarter-second frames make 1.25 s, so nothing is credited yet; the next one reaches 1.5
    // s.
    Backend().RunFrames(5);
    EXPECT_EQ(Coins().Coins(), before) << "credited when the label has gone, 1.5 s on";
    Backend().Step();
    EXPECT_EQ(Coins().Coins(), before + 3000);
    Backend().RunFrames(20);
    EXPECT_EQ(Coins().Coins(), before + 3000);
}

TEST_F(CollectX3ButtonTest, EachWatchedAdPaysOnce) {
    WinThisLevel();
    Backend().Step();
    X3().UpdateView(30);
    const uint64_t before = Coins().Coins();
    // The balance stands 30 and then 60 above the start. Ten frames, 2.5 s, outlast the label's
    // 1.5 s.
    for (int i = 1; i <= 2; ++i) {
        ASSERT_TRUE(Backend().RunUntil([this] { return X3().IsAdReady(); }, 10));
        Tap();
        sdks.Ads->WatchToEnd();
        Backend().RunFrames(10);
        EXPECT_EQ(Coins().Coins(), before + 30u * static_cast<uint64_t>(i));
        WinContent().SetActive(true); // offered again, as on the next win
    }
}

} // namespace
