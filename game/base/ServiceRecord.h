#pragma once

#include "game/base/SaveRecord.h"

#include <utility>

namespace game {

// The record of a service that is a Singleton and an ISaveable of its
// nested SaveData.
template <class TService> class ServiceRecord final : public SaveRecord {
public:
    using Record = typename TService::SaveData;

    // `absent` is written while the service is not running; `cleared` is
    // what clearing the progress hands it.
    explicit ServiceRecord(std::string key, Record absent = {}, Record cleared = {})
        : SaveRecord(std::move(key)), m_Absent(std::move(absent)), m_Cleared(std::move(cleared)) {}

    SaveJson::Json Current() const override {
        const TService* service = TService::Instance();
        return (service ? service->Serialize() : m_Absent).ToJson();
    }

    std::any Read(const SaveJson::Json& json, const std::string& where) const override {
        return Record::FromJson(json, where);
    }

    void Apply(const std::any& record) const override {
        if (TService* service = TService::Instance()) service->Deserialize(std::any_cast<const Record&>(record));
    }

    std::any Cleared() const override { return m_Cleared; }

private:
    Record m_Absent;
    Record m_Cleared;
};

} // namespace game
