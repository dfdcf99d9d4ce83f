#include "game/base/SaveLayout.h"

#include "engine/core/JsonLimits.h"

namespace game {

using Json = SaveJson::Json;

namespace {

// A save document is a handful of records of a few fields each, with one
// entry a world in two arrays. Far beyond that it is damaged or planted, and
// refused before it is parsed: no object may hold more keys than a record
// could grow to, and the whole no more than hundreds of worlds would need
// (the file's own size cap comes first for any save the game writes).
constexpr engine::JsonLimits DocumentLimits{.MaxKeysPerObject = 256, .MaxKeys = 16'384, .MaxDepth = 16};

} // namespace

SaveLayout& SaveLayout::Add(std::shared_ptr<const SaveRecord> record) {
    m_Records.push_back(std::move(record));
    return *this;
}

SaveLayout& SaveLayout::SetSummary(Summarize summarize) {
    m_Summarize = std::move(summarize);
    return *this;
}

std::string SaveLayout::Serialize(int64_t time) const {
    Json root = Json::object();
    root["Time"] = time;
    for (const auto& record : m_Records) root[record->Key()] = record->Current();
    return root.dump();
}

std::optional<SaveDocument> SaveLayout::Parse(const std::string& jsonText, std::string& problem) const {
    if (std::string why = DocumentLimits.Check(jsonText); !why.empty()) {
        problem = "the document " + why + ", far more than a save has";
        return std::nullopt;
    }
    Json root = Json::parse(jsonText, nullptr, false);
    if (root.is_discarded()) {
        problem = "the text is not JSON";
        return std::nullopt;
    }
    if (!root.is_object()) {
        problem = "the document is not a JSON object";
        return std::nullopt;
    }
    try {
        SaveDocument doc;
        SaveJson::Read(root, "Time", doc.Time, "SaveFile");
        for (const auto& record : m_Records) {
            const std::string& key = record->Key();
            doc.Add(key, record->Read(SaveJson::Object(root, key.c_str(), "SaveFile"), "SaveFile." + key));
            if (!SaveJson::Has(root, key.c_str()) || root.at(key).is_null()) doc.Missing.push_back(key);
        }
        return doc;
    } catch (const SaveFormatError& error) {
        problem = error.what();
        return std::nullopt;
    }
}

std::string SaveLayout::Summary(const std::string& jsonText) const {
    std::string problem;
    const std::optional<SaveDocument> doc = Parse(jsonText, problem);
    if (!doc) return "a document the game cannot read back (" + problem + ")";
    return m_Summarize ? m_Summarize(*doc) : std::string("a save document");
}

void SaveLayout::Apply(const SaveDocument& document) const {
    const auto& records = document.Records();
    for (size_t i = 0; i < m_Records.size() && i < records.size(); ++i) m_Records[i]->Apply(records[i].second);
}

void SaveLayout::Clear() const {
    for (const auto& record : m_Records) record->Apply(record->Cleared());
}

} // namespace game
