#pragma once

#include "engine/event/Event.h"
#include "sdk/analytics/EventParams.h"

#include <string>

namespace sdk {

// The mobile analytics SDK as the game uses it: it is started by its scene
// component, reports that it is ready (Initialized, on a later frame), takes
// named events with parameters into its buffer and sends the buffer on
// request. Main thread only.
class AnalyticsSdk {
public:
    virtual ~AnalyticsSdk() = default;
    AnalyticsSdk(const AnalyticsSdk&) = delete;
    AnalyticsSdk& operator=(const AnalyticsSdk&) = delete;

    // Starts the SDK with its own settings; answers with Initialized.
    virtual void Activate() = 0;
    virtual void ReportEvent(const std::string& name, const EventParams& params) = 0;
    virtual void SendEventsBuffer() = 0;

    engine::Event<> Initialized{m_Initialized};

protected:
    engine::Signal<> m_Initialized;

    AnalyticsSdk() = default;
};

} // namespace sdk
