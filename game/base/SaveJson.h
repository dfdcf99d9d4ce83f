#pragma once

#include "game/base/SaveFormatError.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace game {

// Reading and writing save records field by field. An absent key leaves the
// field at its default; a present key of the wrong kind is a SaveFormatError.
class SaveJson {
public:
    using Json = nlohmann::ordered_json;

    static const Json& Object(const Json& parent, const char* key, const std::string& where);
    static bool Has(const Json& object, const char* key) { return object.is_object() && object.contains(key); }

    static void Read(const Json& object, const char* key, int32_t& out, const std::string& where);
    static void Read(const Json& object, const char* key, int64_t& out, const std::string& where);
    static void Read(const Json& object, const char* key, uint64_t& out, const std::string& where);
    static void Read(const Json& object, const char* key, bool& out, const std::string& where);
    static void Read(const Json& object, const char* key, std::string& out, const std::string& where);

    // An array of records, each read by `readOne(json, where)`.
    template <class T, class ReadOne>
    static void ReadArray(const Json& object, const char* key, std::vector<T>& out, const std::string& where,
                          ReadOne readOne) {
        if (!Has(object, key) || object.at(key).is_null()) return;
        const Json& array = object.at(key);
        if (!array.is_array()) throw SaveFormatError(where + "." + key + ": expected an array");
        std::vector<T> items;
        items.reserve(array.size());
        for (size_t i = 0; i < array.size(); ++i)
            items.push_back(readOne(array[i], where + "." + key + "[" + std::to_string(i) + "]"));
        out = std::move(items);
    }
};

} // namespace game
