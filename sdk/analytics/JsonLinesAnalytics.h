#pragma once

#include "sdk/ads/CallbackQueue.h"
#include "sdk/analytics/AnalyticsSdk.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace sdk {

// The analytics SDK of desktop builds: every event becomes one JSON line in
// "analytics.jsonl" in the data folder,
//   {"time":"2026-12-23T19:27:45.125","session":"<32 hex>","seq":1,
//    "name":"technical","params":{"step_name":"01_appLaunch","first_start":1}}
// with the local wall-clock time of the report, an id of this run and the
// event's number within it. Like the phone SDK it keeps events in memory
// and writes them only when it is ready and asked to send (or when it is
// torn down, so a quit loses nothing that was reported after start-up).
class JsonLinesAnalytics final : public AnalyticsSdk {
public:
    static constexpr const char* FileName = "analytics.jsonl";
    // The file is kept to a bounded size on the player's disk: past the
    // limit it becomes the one previous file and a new one begins.
    static constexpr const char* PreviousFileName = "analytics.1.jsonl";
    static constexpr uintmax_t DefaultMaxFileBytes = 8u << 20;
    // Events are written out on their own once this many wait, as a real
    // analytics service sends in batches, so memory stays flat.
    static constexpr size_t BatchSize = 256;

    // Ready `initSeconds` after Activate (at the soonest, the next frame).
    explicit JsonLinesAnalytics(std::filesystem::path folder, double initSeconds = 0);
    ~JsonLinesAnalytics() override;

    void Activate() override;
    void ReportEvent(const std::string& name, const EventParams& params) override;
    void SendEventsBuffer() override;

    bool IsReady() const { return m_Ready; }
    const std::string& SessionId() const { return m_Session; }
    size_t Buffered() const { return m_Buffer.size(); }
    std::filesystem::path File() const { return m_Folder / FileName; }
    void SetMaxFileBytes(uintmax_t bytes) { m_MaxFileBytes = bytes; }

    // Local time in ticks as "YYYY-MM-DDTHH:MM:SS.mmm".
    static std::string FormatTicks(int64_t ticks);

private:
    void Flush();
    void RotateIfFull();

    std::filesystem::path m_Folder;
    double m_InitSeconds;
    uintmax_t m_MaxFileBytes = DefaultMaxFileBytes;
    std::string m_Session;
    uint64_t m_Sequence = 0;
    bool m_Activated = false;
    bool m_Ready = false;
    std::vector<std::string> m_Buffer;
    CallbackQueue m_Queue;
};

} // namespace sdk
