/*
 * Follows the crew-size label from the saved worker count to the text on screen. A foreman and the
 * label are added to a level that already runs, and the tests then change the count through an
 * upgrade, directly, or by changing worlds. The label reads one more than Workers: 0 shows "1".
 */
#include "UiFixture.h"

#include "engine/ui/Button.h"
#include "game/crew/Demontajnik.h"
#include "game/crew/Prorab.h"
#include "game/ui/DemontajnikCountUI.h"

namespace {

class DemontajnikCountUITest : public ui_tests::UiTest {
protected:
    engine::Text* count = nullptr;

    void SetUp() override {
        UiTest::SetUp();
        BootToLevel();
        // The foreman, with a bare worker type, joins once the level runs.
        engine::Template worker;
        worker.Name = "worker";
        worker.Build = [](engine::GameObject& root) { root.AddComponent<game::Demontajnik>(); };
        auto& foreman = Engine().CreateObject("Prorab").AddComponent<game::Prorab>();
        // The worker type and the label's parts are handed over before the Step that follows, the
        // first frame these components live through.
        foreman.SetPrefabs({worker});
        engine::GameObject& root = Child("CrewCount");
        count = &Label("Count", &root);
        root.AddComponent<game::DemontajnikCountUI>().SetParts({count, &root.AddComponent<engine::Button>()});
        Backend().Step();
    }
};

TEST_F(DemontajnikCountUITest, AFreshWorldShowsItsCrewSize) { EXPECT_EQ(count->GetText(), "1"); }

TEST_F(DemontajnikCountUITest, ACrewUpgradeShowsAtOnceThroughTheForeman) {
    ASSERT_TRUE(Upgrades().TryUpgradeWorkers(true));
    EXPECT_EQ(count->GetText(), "2");
}

TEST_F(DemontajnikCountUITest, NothingButTheForemanOrAWorldChangeRefreshesIt) {
    // A direct write raises no report, so the label keeps its old "1" through coins, a new level
    // and three frames.
    Upgrades().Current().Workers = 2; // behind the foreman's back
    Coins().SetCoins(5000);
    StartLevelAgain();
    Backend().RunFrames(3);
    EXPECT_EQ(count->GetText(), "1");

    ASSERT_TRUE(Worlds().UnlockNextWorld(true));
    ASSERT_TRUE(Worlds().ChangeWorld("Desert"));
    ASSERT_TRUE(Backend().RunUntil([] { return Worlds().CurrentWorldIndex() == 1; }, 10));
    EXPECT_EQ(count->GetText(), "1") << "the new world's own crew";
    ASSERT_TRUE(Worlds().ChangeWorld("Meadow"));
    ASSERT_TRUE(Backend().RunUntil([] { return Worlds().CurrentWorldIndex() == 0; }, 10));
    EXPECT_EQ(count->GetText(), "3") << "back in the first world, its bigger crew";
    // From 2 the upgrade goes to 3, shown as "4".
    Upgrades().Current().Workers = 2;
    ASSERT_TRUE(Upgrades().TryUpgradeWorkers(true)); // the foreman hires and reports it
    EXPECT_EQ(count->GetText(), "4");
}

} // namespace
