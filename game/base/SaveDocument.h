#pragma once

#include <any>
#include <cassert>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace game {

// A save document read and checked whole: its time and each record by key,
// in the order of the file.
class SaveDocument {
public:
    int64_t Time = 0;

    void Add(std::string key, std::any record) { m_Records.emplace_back(std::move(key), std::move(record)); }
    // The keys of records the file did not have: they read as fresh ones.
    std::vector<std::string> Missing;
    const std::vector<std::pair<std::string, std::any>>& Records() const { return m_Records; }

    // The record under `key`, of the type its SaveRecord reads.
    template <class TRecord> const TRecord& Get(std::string_view key) const {
        for (const auto& [name, record] : m_Records)
            if (name == key) return std::any_cast<const TRecord&>(record);
        assert(false && "the save layout has no record of that key");
        throw std::logic_error("no save record \"" + std::string(key) + "\"");
    }

private:
    std::vector<std::pair<std::string, std::any>> m_Records;
};

} // namespace game
