/*
 * Reads typed values out of a save's JSON objects, treating absent and malformed input
 * differently. Each reader looks its key up through Field, checks the kind, and assigns `out`
 * last, so an absent key or a thrown SaveFormatError leaves the caller's default as it was.
 */
#include "game/base/SaveJson.h"

namespace game {

namespace {

// Null means the key is absent or holds null, which callers treat alike; a parent that is not an
// object throws.
const SaveJson::Json* Field(const SaveJson::Json& object, const char* key, const std::string& where) {
    if (!object.is_object()) throw SaveFormatError(where + ": expected an object");
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

// Checks the range before narrowing: 3000000000 read as int32_t exceeds 2147483647 and throws
// instead of wrapping. Floating values are refused, even whole ones such as 5.0.
template <class T> T Integer(const SaveJson::Json& value, const std::string& path) {
    if (value.is_number_unsigned()) {
        const uint64_t v = value.get<uint64_t>();
        if (v > static_cast<uint64_t>(std::numeric_limits<T>::max())) throw SaveFormatError(path + ": out of range");
        return static_cast<T>(v);
    }
    if (value.is_number_integer()) {
        const int64_t v = value.get<int64_t>();
        // Without this test a -1 would convert to the largest unsigned value.
        if constexpr (std::is_unsigned_v<T>) {
            if (v < 0) throw SaveFormatError(path + ": expected a non-negative integer");
        } else {
            if (v < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
                v > static_cast<int64_t>(std::numeric_limits<T>::max()))
                throw SaveFormatError(path + ": out of range");
        }
        return static_cast<T>(v);
    }
    throw SaveFormatError(path + ": expected an integer");
}

} // namespace

const SaveJson::Json& SaveJson::Object(const Json& parent, const char* key, const std::string& where) {
    // Static because a reference to it is returned and must outlive the call. Reading fields from
    // it leaves each at its default.
    static const Json empty = Json::object();
    const Json* value = Field(parent, key, where);
    if (!value) return empty;
    if (!value->is_object()) throw SaveFormatError(where + "." + key + ": expected an object");
    return *value;
}

void SaveJson::Read(const Json& object, const char* key, int32_t& out, const std::string& where) {
    if (const Json* v = Field(object, key, where)) out = Integer<int32_t>(*v, where + "." + key);
}

void SaveJson::Read(const Json& object, const char* key, int64_t& out, const std::string& where) {
    if (const Json* v = Field(object, key, where)) out = Integer<int64_t>(*v, where + "." + key);
}

void SaveJson::Read(const Json& object, const char* key, uint64_t& out, const std::string& where) {
    if (const Json* v = Field(object, key, where)) out = Integer<uint64_t>(*v, where + "." + key);
}

void SaveJson::Read(const Json& object, const char* key, bool& out, const std::string& where) {
    const Json* v = Field(object, key, where);
    if (!v) return;
    if (!v->is_boolean()) throw SaveFormatError(where + "." + key + ": expected true or false");
    out = v->get<bool>();
}

void SaveJson::Read(const Json& object, const char* key, std::string& out, const std::string& where) {
    const Json* v = Field(object, key, where);
    if (!v) return;
    if (!v->is_string()) throw SaveFormatError(where + "." + key + ": expected a string");
    out = v->get<std::string>();
}

} // namespace game
