/*
 * Tests an analytics sink that buffers events and appends them to a file as one JSON object per
 * line. Events are reported at any time after Activate, but the sink is ready only after an engine
 * step, and a send before that keeps them. After that a send, a full batch or the sink's
 * destruction writes the buffer out. The tests read the file back through Lines, and also cover
 * failed writes, rotation and the time format.
 */
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Log.h"
#include "engine/platform/WallClock.h"
#include "sdk/analytics/JsonLinesAnalytics.h"
#include "support/FixedFrames.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Clock = engine::WallClock;

class JsonLinesAnalyticsTest : public ::testing::Test {
protected:
    // Comes first because the backend and the sink are built from its path. Being destroyed last,
    // it is also still there when the sink writes out its remaining events.
    testing_support::TempFolder data;
    engine::HeadlessBackend backend{testing_support::FixedFrames(0.25, data)};
    std::unique_ptr<sdk::JsonLinesAnalytics> sink = std::make_unique<sdk::JsonLinesAnalytics>(data.Path());

    // Pins the wall clock so that timestamps can be compared as text. Engine steps do not move it;
    // only AdvanceFixed does.
    void SetUp() override { backend.GetPlatform().Clock().SetFixedTicks(Clock::TicksFromCivil(2026, 12, 23, 19, 27, 45)); }

    // A missing file gives an empty list, just like an empty one. A line that is not valid JSON
    // throws and fails the test. The ordered type keeps the keys as written, so dump() can check
    // their order too.
    std::vector<nlohmann::ordered_json> Lines() {
        std::vector<nlohmann::ordered_json> lines;
        std::ifstream in(data.Path() / sdk::JsonLinesAnalytics::FileName);
        for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::ordered_json::parse(line));
        return lines;
    }
};

TEST_F(JsonLinesAnalyticsTest, KeepsEventsUntilReadyAndWritesThemOnSend) {
    int ready = 0;
    engine::Subscription s = sink->Initialized.Subscribe([&] { ++ready; });
    sink->Activate();
    sink->ReportEvent("technical", {{"step_name", std::string("01_appLaunch")}, {"first_start", 1}});
    sink->SendEventsBuffer();
    EXPECT_TRUE(Lines().empty()) << "nothing goes out before the SDK is ready";
    EXPECT_FALSE(sink->IsReady());
    backend.Step();
    EXPECT_TRUE(sink->IsReady());
    EXPECT_EQ(ready, 1);
    EXPECT_TRUE(Lines().empty()) << "ready is not a send";

    backend.GetPlatform().Clock().AdvanceFixed(1.5);
    sink->ReportEvent("video_ads_watch", {{"ad_type", std::string("banner")}, {"connection", false}});
    // The first event is still here: the early send neither wrote nor dropped it.
    EXPECT_EQ(sink->Buffered(), 2u);
    sink->SendEventsBuffer();
    EXPECT_EQ(sink->Buffered(), 0u);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    // The time is that of the report, not of the send: the clock had moved on by 1.5 seconds when
    // this line was written.
    EXPECT_EQ(lines[0].dump(), R"({"time":"2026-12-23T19:27:45.000","session":")" + sink->SessionId() +
                                   R"(","seq":1,"name":"technical","params":{"step_name":"01_appLaunch","first_start":1}})");
    EXPECT_EQ(lines[1]["time"], "2026-12-23T19:27:46.500");
    EXPECT_EQ(lines[1]["seq"], 2);
    EXPECT_EQ(lines[1]["params"].dump(), R"({"ad_type":"banner","connection":false})");
    EXPECT_EQ(sink->SessionId().size(), 32u);
}

TEST_F(JsonLinesAnalyticsTest, AppendsAcrossRunsEachWithItsOwnSession) {
    sink->Activate();
    backend.Step();
    sink->ReportEvent("rate_us", {{"rate_result", 5}});
    sink->ReportEvent("rate_us", {{"rate_result", 0}}); // still buffered when the run ends
    const std::string first = sink->SessionId();
    // Destroying the sink writes the two buffered events. It has to happen before the next sink is
    // made, since a plain assignment would build the new one while the old still held them.
    sink.reset();
    sink = std::make_unique<sdk::JsonLinesAnalytics>(data.Path());
    sink->Activate();
    backend.Step();
    sink->ReportEvent("rate_us", {{"rate_result", 5}});
    sink->SendEventsBuffer();
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 3u) << "a closing SDK writes what it still holds";
    EXPECT_EQ(lines[1]["session"], first);
    EXPECT_NE(lines[2]["session"], first);
    EXPECT_EQ(lines[2]["seq"], 1) << "numbered per run";
}

TEST_F(JsonLinesAnalyticsTest, AFailedWriteIsLoggedAndLetGo) {
    auto blocked = std::make_unique<sdk::JsonLinesAnalytics>(data.Path() / "file-not-folder");
    // A plain file now sits where the sink expects its folder, so no file can be created under it.
    std::ofstream(data.Path() / "file-not-folder") << "x";
    blocked->Activate();
    backend.Step();
    engine::LogCapture log;
    blocked->ReportEvent("rate_us", {{"rate_result", 5}});
    blocked->SendEventsBuffer();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "could not write 1 events"));
    // Failed events are dropped, not kept for another try, so a lasting failure cannot fill
    // memory.
    EXPECT_EQ(blocked->Buffered(), 0u);
}

// Never waited on, never written through: the events are let go with a
// warning, as for any failed write.
TEST_F(JsonLinesAnalyticsTest, APipeOrALinkInPlaceOfTheFileGetsNothing) {
    const std::filesystem::path file = data.Path() / sdk::JsonLinesAnalytics::FileName;
    const std::filesystem::path target = data.Path() / "target";
    std::ofstream(target) << "precious";
    // The link sits at the sink's own file name, so following it would change the target.
    std::filesystem::create_symlink(target, file);
    sink->Activate();
    backend.Step();
    engine::LogCapture log;
    sink->ReportEvent("rate_us", {{"rate_result", 5}});
    sink->SendEventsBuffer();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "(it is a symbolic link, not a regular file)"));
    std::ifstream in(target);
    // Comparing the whole content catches both an appended event and a truncated file.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "precious");

    // A pipe someone reads: the events must not go into it.
    std::filesystem::remove(file);
    // Removing the path took away only the link, not its target, so the name is free for the pipe.
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    // Opening without blocking returns although there is no writer. With a reader present a writer
    // could open the pipe too, so events really would get through if the sink tried.
    const int reader = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    sink->ReportEvent("rate_us", {{"rate_result", 4}});
    sink->SendEventsBuffer();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "(it is a named pipe, not a regular file)"));
    char byte = 0;
    // Gives 0 when no writer has the pipe open and -1 when one does but has sent nothing. Only a 1
    // means that data arrived.
    EXPECT_LE(::read(reader, &byte, 1), 0) << "an event went into the pipe";
    ::close(reader);
    EXPECT_EQ(sink->Buffered(), 0u);
}

TEST_F(JsonLinesAnalyticsTest, WritesAFullBatchWithoutBeingAsked) {
    // A caller that reports every frame and never sends must not grow memory.
    sink->Activate();
    backend.Step();
    // Starts at 1, so it reports one event fewer than a batch, and the next report is the one that
    // triggers the write.
    for (size_t i = 1; i < sdk::JsonLinesAnalytics::BatchSize; ++i) sink->ReportEvent("video_ads_available", {});
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(sink->Buffered(), sdk::JsonLinesAnalytics::BatchSize - 1);
    sink->ReportEvent("video_ads_available", {});
    EXPECT_EQ(sink->Buffered(), 0u);
    EXPECT_EQ(Lines().size(), sdk::JsonLinesAnalytics::BatchSize);
}

TEST_F(JsonLinesAnalyticsTest, AFullFileBecomesThePreviousOneAndANewOneBegins) {
    sink->SetMaxFileBytes(1000);
    sink->Activate();
    backend.Step();
    auto sendOne = [&](int n) {
        sink->ReportEvent("level_start", {{"level", n}});
        sink->SendEventsBuffer();
    };
    int sent = 0;
    while (!std::filesystem::exists(data.Path() / sdk::JsonLinesAnalytics::PreviousFileName)) sendOne(++sent);
    const uintmax_t previous = std::filesystem::file_size(data.Path() / sdk::JsonLinesAnalytics::PreviousFileName);
    // The size is at least the limit because a file is moved aside only once it has reached it. A
    // line here takes about 130 bytes: seven stay below 1000, eight reach 1040, and the ninth
    // event starts the new file.
    EXPECT_GE(previous, 1000u);
    EXPECT_LT(previous, 1200u) << "rotated as soon as the limit was passed";
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["params"]["level"], sent) << "the newest event starts the new file";
    // A second rotation replaces the previous file: two files at most.
    const int before = sent;
    while (Lines().size() == static_cast<size_t>(sent - before + 1)) sendOne(++sent);
    // The loop above goes on while each send adds one line, and stops when the count falls behind.
    // If event 9 began this file, event 17 begins the next: one line where nine were expected.
    EXPECT_EQ(Lines().size(), 1u);
    std::ifstream old(data.Path() / sdk::JsonLinesAnalytics::PreviousFileName);
    std::string first;
    std::getline(old, first);
    // The previous file now starts with the event that opened the second file, so the oldest one
    // has been replaced.
    EXPECT_EQ(nlohmann::json::parse(first)["params"]["level"], before);
}

TEST(JsonLinesAnalyticsTicksTest, FormatsLocalTicksAsCalendarTime) {
    struct Case {
        int64_t Ticks;
        const char* Text;
    };
    // Ticks count from the start of year 1, ten million to the second, so 9,990,000 add 0.999 s.
    // The dates cover a leap day in 2000 and the first of March in 2100, which has no leap day.
    const Case cases[] = {
        {0, "0001-01-01T00:00:00.000"},
        {Clock::TicksFromCivil(1970, 1, 1), "1970-01-01T00:00:00.000"},
        {Clock::TicksFromCivil(2000, 2, 29, 23, 59, 59) + 9'990'000, "2000-02-29T23:59:59.999"},
        {Clock::TicksFromCivil(2100, 3, 1, 0, 0, 1), "2100-03-01T00:00:01.000"},
        {Clock::TicksFromCivil(2024, 12, 31, 12, 5, 0), "2024-12-31T12:05:00.000"},
        {Clock::TicksFromCivil(9999, 12, 31, 23, 59, 59), "9999-12-31T23:59:59.000"},
    };
    for (const Case& c : cases) EXPECT_EQ(sdk::JsonLinesAnalytics::FormatTicks(c.Ticks), c.Text);
}

} // namespace
