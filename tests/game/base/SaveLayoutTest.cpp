/*
 * Tests how a save layout turns its records into JSON text and back, using records that each wrap
 * one integer. Serialize asks the records for their current values, Parse reads a text into a
 * document without touching the game, and Apply then hands the values to the records in layout
 * order. Check and Summary read a text too, and also leave the records alone.
 */
#include "game/base/SaveFormatError.h"
#include "game/base/SaveLayout.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Json = game::SaveJson::Json;

// A record of one integer kept in a plain variable, so the layout is seen
// on its own: what it writes, reads, hands back and clears, in which order.
class CounterRecord final : public game::SaveRecord {
public:
    CounterRecord(std::string key, int64_t& value, std::vector<std::string>& applied)
        : SaveRecord(std::move(key)), m_Value(value), m_Applied(applied) {}

    // Must use the same "Count" field that Read looks for, or a written save would not come back.
    Json Current() const override { return Json{{"Count", m_Value}}; }
    std::any Read(const Json& json, const std::string& where) const override {
        int64_t count = 0;
        game::SaveJson::Read(json, "Count", count, where);
        return count;
    }
    void Apply(const std::any& record) const override {
        // The cast needs the exact type put in by Read and Cleared, and throws std::bad_any_cast
        // for another. The method is const yet can write, because m_Value is a reference to a
        // variable outside the record.
        m_Value = std::any_cast<int64_t>(record);
        m_Applied.push_back(Key());
    }
    // A plain -1 would be stored as an int and fail the cast in Apply.
    std::any Cleared() const override { return int64_t{-1}; }

private:
    // Not owned: the variable and the list must outlive the record.
    int64_t& m_Value;
    std::vector<std::string>& m_Applied;
};

// The records refer to this object's own fields, so a copied or moved Layout would hold records
// that still write to the original. The fields stand before Value so that they outlive it.
struct Layout {
    int64_t First = 3;
    int64_t Second = 5;
    std::vector<std::string> Applied;
    game::SaveLayout Value;

    Layout() {
        // "Second" goes in first, so a test can tell the layout's order from alphabetical order
        // and from the order of the fields.
        Value.Add(std::make_shared<CounterRecord>("Second", Second, Applied))
            .Add(std::make_shared<CounterRecord>("First", First, Applied))
            .SetSummary([](const game::SaveDocument& doc) {
                return "first " + std::to_string(doc.Get<int64_t>("First")) + ", second " +
                       std::to_string(doc.Get<int64_t>("Second"));
            });
    }
};

TEST(SaveLayoutTest, WritesTheTimeThenEachRecordInTheLayoutsOrder) {
    Layout layout;
    EXPECT_EQ(layout.Value.Serialize(42), R"({"Time":42,"Second":{"Count":5},"First":{"Count":3}})");
}

TEST(SaveLayoutTest, ReadsAWholeDocumentAndAppliesItInOrder) {
    Layout layout;
    std::string problem;
    // The text lists "First" before "Second", yet Apply below follows the layout's order.
    const auto doc = layout.Value.Parse(R"({"First":{"Count":8},"Time":7,"Second":{"Count":9}})", problem);
    ASSERT_TRUE(doc) << problem;
    EXPECT_EQ(doc->Time, 7);
    EXPECT_EQ(layout.Value.Summary(R"({"First":{"Count":8},"Second":{"Count":9}})"), "first 8, second 9");
    layout.Value.Apply(*doc);
    EXPECT_EQ(layout.First, 8);
    EXPECT_EQ(layout.Second, 9);
    EXPECT_EQ(layout.Applied, (std::vector<std::string>{"Second", "First"}));
}

TEST(SaveLayoutTest, AMissingRecordReadsAsEmptyAndABadOneRefusesTheDocument) {
    Layout layout;
    std::string problem;
    const auto doc = layout.Value.Parse(R"({"Second":{"Count":9}})", problem);
    ASSERT_TRUE(doc) << problem;
    // A missing record gives 0 and not the 3 the variable currently holds, so parsing does not
    // fall back on the running game.
    EXPECT_EQ(doc->Get<int64_t>("First"), 0);

    const struct {
        const char* Json;
        const char* Problem;
    } bad[] = {
        {"not json", "the text is not JSON"},
        {"[1,2]", "the document is not a JSON object"},
        {R"({"First":{"Count":"many"}})", "SaveFile.First.Count: expected an integer"},
        {R"({"Second":[]})", "SaveFile.Second: expected an object"},
    };
    for (const auto& c : bad) {
        EXPECT_FALSE(layout.Value.Check(c.Json, problem)) << c.Json;
        EXPECT_EQ(problem, c.Problem) << c.Json;
        // Summary returns the reason as text for a refused document, with the same wording Check
        // reports.
        EXPECT_EQ(layout.Value.Summary(c.Json), std::string("a document the game cannot read back (") + c.Problem + ")");
    }
    // Also covers the accepted document above, which was parsed but never applied.
    EXPECT_TRUE(layout.Applied.empty()) << "nothing of a refused document is applied";
}

TEST(SaveLayoutTest, ClearingHandsEveryRecordItsClearedValue) {
    Layout layout;
    layout.Value.Clear();
    // Apply is the one place a record writes its variable, so the -1 shows that Clear passes each
    // Cleared value through it.
    EXPECT_EQ(layout.First, -1);
    EXPECT_EQ(layout.Second, -1);
}

} // namespace
