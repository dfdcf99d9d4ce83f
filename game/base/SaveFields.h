#pragma once

#include "game/base/SaveJson.h"

#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

namespace game {

// One field of a save record under its key in the file.
template <class Record, class Value> struct SaveField {
    const char* Key;
    Value Record::*Member;
};
// Spelled out: the clang of the fuzz and browser builds deduces no
// aggregate's arguments by itself.
template <class Record, class Value> SaveField(const char*, Value Record::*) -> SaveField<Record, Value>;

// A save record made of fields: it names them once, in the file's order, as
// `static constexpr auto Fields()` returning a tuple of SaveField, and is
// written and read from that list. A field is a plain value (read through
// SaveJson::Read) or an array of records that are SaveFields themselves
// (read through SaveJson::ReadArray). An absent key keeps the field's
// default; a key of the wrong kind, or a record that is not an object, is a
// SaveFormatError.
template <class Record> class SaveFields {
public:
    SaveJson::Json ToJson() const {
        const Record& self = static_cast<const Record&>(*this);
        SaveJson::Json json = SaveJson::Json::object();
        std::apply([&](const auto&... field) { (Write(json, field.Key, self.*field.Member), ...); }, Record::Fields());
        return json;
    }

    static Record FromJson(const SaveJson::Json& json, const std::string& where) {
        if (!json.is_object()) throw SaveFormatError(where + ": expected an object");
        Record record;
        std::apply([&](const auto&... field) { (Read(json, field.Key, record.*field.Member, where), ...); },
                   Record::Fields());
        return record;
    }

private:
    template <class Value> static void Write(SaveJson::Json& json, const char* key, const Value& value) {
        json[key] = value;
    }
    template <class Item> static void Write(SaveJson::Json& json, const char* key, const std::vector<Item>& items) {
        SaveJson::Json array = SaveJson::Json::array();
        for (const Item& item : items) array.push_back(item.ToJson());
        json[key] = std::move(array);
    }

    template <class Value>
    static void Read(const SaveJson::Json& json, const char* key, Value& out, const std::string& where) {
        SaveJson::Read(json, key, out, where);
    }
    template <class Item>
    static void Read(const SaveJson::Json& json, const char* key, std::vector<Item>& out, const std::string& where) {
        SaveJson::ReadArray(json, key, out, where, &Item::FromJson);
    }
};

} // namespace game
