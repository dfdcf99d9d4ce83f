/*
 * Keeps the parameters in a flat vector that is searched linearly. Construction goes through Set
 * too, so a repeated key holds its first place and its last value.
 */
#include "sdk/analytics/EventParams.h"

namespace sdk {

EventParams::EventParams(std::initializer_list<Entry> entries) {
    for (const Entry& e : entries) Set(e.first, e.second);
}

void EventParams::Set(const std::string& key, Value value) {
    for (Entry& e : m_Entries) {
        if (e.first != key) continue;
        e.second = std::move(value);
        return;
    }
    m_Entries.emplace_back(key, std::move(value));
}

const EventParams::Value* EventParams::Find(std::string_view key) const {
    for (const Entry& e : m_Entries)
        if (e.first == key) return &e.second;
    return nullptr;
}

nlohmann::ordered_json EventParams::ToJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    // The visit stores the held alternative itself, so a bool stays a JSON boolean.
    for (const Entry& e : m_Entries) std::visit([&](const auto& v) { json[e.first] = v; }, e.second);
    return json;
}

} // namespace sdk
