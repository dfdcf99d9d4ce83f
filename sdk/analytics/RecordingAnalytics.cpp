/*
 * Keeps calls in memory for a test to inspect, while readiness is posted to the queue and not
 * raised inside Activate.
 */
#include "sdk/analytics/RecordingAnalytics.h"

#include <stdexcept>

namespace sdk {

void RecordingAnalytics::Activate() {
    ++m_Activations;
    m_Activated = true;
    if (!m_Hold) ReportReady();
}

void RecordingAnalytics::ReportReady() {
    m_Hold = false;
    // Before Activate this only lifts the hold; Activate then posts the answer.
    if (m_Activated) m_Queue.Post([this] { m_Initialized.Raise(); });
}

void RecordingAnalytics::ReportEvent(const std::string& name, const EventParams& params) {
    if (m_Failure) {
        const std::string message = *m_Failure;
        // Cleared before the throw, so one report fails, unrecorded, and the next works.
        m_Failure.reset();
        throw std::runtime_error(message);
    }
    m_Events.push_back(Reported{name, params, false});
}

void RecordingAnalytics::SendEventsBuffer() {
    ++m_Sends;
    for (Reported& e : m_Events) e.Sent = true;
}

std::vector<std::string> RecordingAnalytics::Names() const {
    std::vector<std::string> names;
    for (const Reported& e : m_Events) names.push_back(e.Name);
    return names;
}

} // namespace sdk
