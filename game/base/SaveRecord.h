#pragma once

#include "game/base/SaveJson.h"

#include <any>
#include <string>

namespace game {

// One record of the save file, kept under its key: made from the running
// service, checked and read from a document, handed back to the service.
class SaveRecord {
public:
    explicit SaveRecord(std::string key) : m_Key(std::move(key)) {}
    virtual ~SaveRecord() = default;

    const std::string& Key() const { return m_Key; }

    // The running service's record, or the one a game without it writes.
    virtual SaveJson::Json Current() const = 0;
    // The record in `json`; throws SaveFormatError naming `where`.
    virtual std::any Read(const SaveJson::Json& json, const std::string& where) const = 0;
    // Hands a record Read gave to the running service, when there is one.
    virtual void Apply(const std::any& record) const = 0;
    // What cleared progress gives the service.
    virtual std::any Cleared() const = 0;

private:
    std::string m_Key;
};

} // namespace game
