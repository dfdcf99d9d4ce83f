/*
 * Follows the ad and rate-us records through the save: written to disk, read back on a relaunch,
 * reset with the progress, and refused when malformed. The fixture tests boot the whole scene and
 * compare the live services with the decoded file, while the plain test calls the two record
 * parsers directly. Error messages carry the full path of the bad key, which the parsers build
 * from the prefix they are handed.
 */
#include "ServicesFixture.h"

#include "game/base/SaveFormatError.h"
#include "game/scene/GameSaveLayout.h"

#include <nlohmann/json.hpp>

using namespace services;

namespace {

class ServiceRecordsTest : public ServicesTest {
protected:
    // Reads the file back from disk, not from memory, so SaveGame must have run first. A file that
    // can't be decoded fails the test with its reason, and parsing goes on with an empty object
    // instead of an absent value.
    nlohmann::ordered_json SavedDocument() {
        std::string problem;
        auto json = game::SaveSystem::DecodeFile(game::SaveSystem::Instance()->SaveFilePath(), problem);
        EXPECT_TRUE(json) << problem;
        return nlohmann::ordered_json::parse(json.value_or("{}"));
    }
};

TEST_F(ServiceRecordsTest, FirstPlayAndTheRateUsStatusSurviveASaveRoundTrip) {
    Backend().GetPlatform().Clock().SetFixedTicks(engine::WallClock::TicksFromCivil(2026, 5, 1));
    Boot();
    Backend().Step();
    RateUs().Close(false); // put off for three days
    // Noted before the save, so the same number can be compared with both the file and the
    // relaunched screen.
    const int64_t status = RateUs().Status();
    game::SaveSystem::Instance()->SaveGame();
    const auto doc = SavedDocument();
    EXPECT_EQ(doc["AdSystem"], nlohmann::ordered_json::parse(R"({"FirstPlay":false})"));
    EXPECT_EQ(doc["RateUs"]["Status"].get<int64_t>(), status);

    Relaunch();
    EXPECT_FALSE(Ads().FirstPlay());
    EXPECT_EQ(Ads().NextInterstitialTime(), 0) << "no first-play hold on a later start";
    EXPECT_EQ(RateUs().Status(), status);
}

TEST_F(ServiceRecordsTest, AGameWithoutASaveStartsWithTheFirstPlayHoldAndNeverAsked) {
    Boot();
    EXPECT_EQ(Ads().NextInterstitialTime(), game::AdSystem::FirstPlayHoldSeconds);
    EXPECT_EQ(RateUs().Status(), game::RateUsScreen::NeverAnswered);
}

TEST_F(ServiceRecordsTest, ClearingTheProgressGivesFirstPlayFalseAndNeverAsked) {
    Boot();
    Backend().Step();
    // Rated for good is the status that ends the asking, so the reset below has to undo even that.
    RateUs().Close(true);
    ASSERT_EQ(RateUs().Status(), game::RateUsScreen::RatedForGood);
    game::SaveSystem::Instance()->ClearSaveableData();
    EXPECT_EQ(RateUs().Status(), game::RateUsScreen::NeverAnswered);
    EXPECT_FALSE(Ads().FirstPlay());
    game::SaveSystem::Instance()->SaveGame();
    EXPECT_EQ(SavedDocument()["RateUs"]["Status"], -1);
}

TEST(ServiceRecordTest, AbsentKeysKeepTheDefaultsAndWrongKindsAreErrors) {
    using Json = game::SaveJson::Json;
    EXPECT_FALSE(game::AdSystem::SaveData::FromJson(Json::object(), "AdSystem").FirstPlay);
    // A missing Status reads as 0, which is not the -1 that a cleared game writes.
    EXPECT_EQ(game::RateUsScreen::SaveData::FromJson(Json::object(), "RateUs").Status, 0);
    EXPECT_TRUE(game::AdSystem::SaveData::FromJson(Json::parse(R"({"FirstPlay":true})"), "AdSystem").FirstPlay);
    // Tick counts of this size need 64 bits; a 32-bit read anywhere on the way would change the
    // number.
    EXPECT_EQ(game::RateUsScreen::SaveData::FromJson(Json::parse(R"({"Status":638700000000000000})"), "RateUs").Status,
              638700000000000000);

    struct Bad {
        const char* Json;
        bool Ads;
        const char* Message;
    };
    // Nothing is coerced: 1 is not taken as true and 1.5 is not cut to 1. The last number is 2^64
    // - 1, a valid unsigned integer but above the signed 64-bit maximum, so it is out of range and
    // not of the wrong kind.
    const Bad cases[] = {
        {R"({"FirstPlay":1})", true, "SaveFile.AdSystem.FirstPlay: expected true or false"},
        {R"({"FirstPlay":"yes"})", true, "SaveFile.AdSystem.FirstPlay: expected true or false"},
        {R"({"Status":"soon"})", false, "SaveFile.RateUs.Status: expected an integer"},
        {R"({"Status":1.5})", false, "SaveFile.RateUs.Status: expected an integer"},
        {R"({"Status":18446744073709551615})", false, "SaveFile.RateUs.Status: out of range"},
    };
    for (const Bad& c : cases) {
        try {
            if (c.Ads) game::AdSystem::SaveData::FromJson(Json::parse(c.Json), "SaveFile.AdSystem");
            else game::RateUsScreen::SaveData::FromJson(Json::parse(c.Json), "SaveFile.RateUs");
            ADD_FAILURE() << c.Json << " was accepted";
        } catch (const game::SaveFormatError& error) {
            EXPECT_EQ(std::string(error.what()), c.Message) << c.Json;
        }
    }
}

TEST_F(ServiceRecordsTest, ABadRecordRefusesTheWholeFileAndLeavesTheServicesAsTheyWere) {
    std::string problem;
    // The layout can judge a document before any scene is booted.
    EXPECT_FALSE(game::GameSaveLayout::Get().Check(R"({"AdSystem":{"FirstPlay":"no"}})", problem));
    EXPECT_EQ(problem, "SaveFile.AdSystem.FirstPlay: expected true or false");
    Boot();
    Backend().Step();
    RateUs().Close(false);
    const int64_t status = RateUs().Status();
    // Only the second record is bad. The first is valid and holds true where the running service
    // holds false, so applying records one by one as they parse would show up below.
    EXPECT_FALSE(game::SaveSystem::Instance()->Deserialize(R"({"AdSystem":{"FirstPlay":true},"RateUs":{"Status":[]}})"));
    EXPECT_FALSE(Ads().FirstPlay()) << "nothing of a refused document is applied";
    EXPECT_EQ(RateUs().Status(), status);
}

} // namespace
