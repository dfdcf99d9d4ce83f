#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace sdk {

// The parameters of one analytics event: string keys to strings, 32-bit
// integers or booleans, kept in the order they were put in (reports read
// better that way, and tests can compare them whole).
class EventParams {
public:
    using Value = std::variant<std::string, int32_t, bool>;
    using Entry = std::pair<std::string, Value>;

    EventParams() = default;
    EventParams(std::initializer_list<Entry> entries);

    // A key that is there already keeps its place and takes the new value.
    void Set(const std::string& key, Value value);
    const Value* Find(std::string_view key) const;
    const std::vector<Entry>& Entries() const { return m_Entries; }
    size_t Size() const { return m_Entries.size(); }

    nlohmann::ordered_json ToJson() const;

    friend bool operator==(const EventParams&, const EventParams&) = default;

private:
    std::vector<Entry> m_Entries;
};

} // namespace sdk
