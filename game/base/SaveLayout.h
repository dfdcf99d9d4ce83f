#pragma once

#include "game/base/SaveDocument.h"
#include "game/base/SaveRecord.h"
#include "game/base/ServiceRecord.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game {

// What a save document holds: its records in the fixed order of the file
// (each written under its key after "Time"), and the one-line summary a
// completed save logs.
class SaveLayout {
public:
    using Summarize = std::function<std::string(const SaveDocument&)>;

    SaveLayout& Add(std::shared_ptr<const SaveRecord> record);
    template <class TService>
    SaveLayout& Add(std::string key, typename TService::SaveData absent = {},
                    typename TService::SaveData cleared = {}) {
        return Add(std::make_shared<ServiceRecord<TService>>(std::move(key), std::move(absent), std::move(cleared)));
    }
    SaveLayout& SetSummary(Summarize summarize);

    const std::vector<std::shared_ptr<const SaveRecord>>& Records() const { return m_Records; }

    // JSON text of a new document from the running services' records.
    std::string Serialize(int64_t time) const;
    // The whole document checked and read, or nullopt with the reason. A
    // text far wider or deeper than any save is refused before it is parsed.
    std::optional<SaveDocument> Parse(const std::string& jsonText, std::string& problem) const;
    bool Check(const std::string& jsonText, std::string& problem) const { return Parse(jsonText, problem).has_value(); }
    // One line on what a document holds, or why it is not a save document.
    std::string Summary(const std::string& jsonText) const;

    // Hands each running service its record, in the file's order.
    void Apply(const SaveDocument& document) const;
    // Hands each running service its cleared record.
    void Clear() const;

private:
    std::vector<std::shared_ptr<const SaveRecord>> m_Records;
    Summarize m_Summarize;
};

} // namespace game
