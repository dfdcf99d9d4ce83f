#pragma once

#include "sdk/ads/CallbackQueue.h"
#include "sdk/analytics/AnalyticsSdk.h"

#include <optional>
#include <string>
#include <vector>

namespace sdk {

// The analytics SDK of tests: keeps every reported event and which of them
// a send has taken out. Ready on the frame after Activate, unless held
// (ReportReady then answers on the frame after it is called); a report can
// be made to throw, as a broken SDK would.
class RecordingAnalytics final : public AnalyticsSdk {
public:
    struct Reported {
        std::string Name;
        EventParams Params;
        bool Sent = false;
    };

    void HoldInitialization() { m_Hold = true; }
    void ReportReady();
    void FailNextReport(std::string message) { m_Failure = std::move(message); }

    void Activate() override;
    void ReportEvent(const std::string& name, const EventParams& params) override;
    void SendEventsBuffer() override;

    const std::vector<Reported>& Events() const { return m_Events; }
    std::vector<std::string> Names() const;
    int Sends() const { return m_Sends; }
    int Activations() const { return m_Activations; }

private:
    bool m_Hold = false;
    bool m_Activated = false;
    int m_Activations = 0;
    int m_Sends = 0;
    std::optional<std::string> m_Failure;
    std::vector<Reported> m_Events;
    CallbackQueue m_Queue;
};

} // namespace sdk
