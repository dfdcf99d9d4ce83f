/*
 * Keeps typed settings in a sorted map and moves them to and from one versioned JSON file. Load
 * builds the whole map aside and adopts it only when each entry is usable; otherwise SetAside
 * renames the file out of the way, or blocks writing for the session if it can't. Setters and
 * deletes raise m_Dirty only on a real change, and Save writes only while it is raised. Save and
 * Load share the type names and the float conversions, so a change to one side must be matched in
 * the other.
 */
#include "engine/platform/Preferences.h"

#include "engine/core/BitCast.h"
#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/BoundedFile.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <optional>
#include <sstream>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;
// Read into a map-backed document: a file of n keys takes n log n, where the
// insertion-ordered one would take n squared. Written in order, so "version"
// stays first for a person reading the file.
using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

namespace {

// These words are stored in the file and matched when it is read. Renaming one would make existing
// files count as unusable and be set aside.
constexpr const char* TypeInt = "int";
constexpr const char* TypeFloat = "float";
constexpr const char* TypeString = "string";

// Gives the number only if it fits an int: 3000000000 yields an empty result instead of wrapping.
// A number written with a fraction, such as 3.0, is not an integer to the parser and is refused
// too.
std::optional<int> IntFromJson(const Json& value) {
    // The parser keeps non-negative integers as unsigned, negative ones as signed.
    if (value.is_number_unsigned()) {
        const uint64_t number = value.get<uint64_t>();
        if (number > static_cast<uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
        return static_cast<int>(number);
    }
    if (!value.is_number_integer()) return std::nullopt;
    const int64_t number = value.get<int64_t>();
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(number);
}

// JSON has no NaN or infinity; those floats are written as words.
Json FloatToJson(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    return static_cast<double>(value);
}

// Reverses FloatToJson, including its three words for the values JSON lacks. Whole numbers are
// accepted, so a float entry holding 2 reads as 2.0.
std::optional<float> FloatFromJson(const Json& value) {
    if (value.is_string()) {
        const auto& word = value.get_ref<const std::string&>();
        if (word == "NaN") return std::numeric_limits<float>::quiet_NaN();
        if (word == "Infinity") return std::numeric_limits<float>::infinity();
        if (word == "-Infinity") return -std::numeric_limits<float>::infinity();
        return std::nullopt;
    }
    if (!value.is_number()) return std::nullopt;
    const double number = value.get<double>();
    // Converting a double beyond float's range is undefined, so a value such as 1e39 is refused
    // before the cast.
    if (!std::isfinite(number) || std::fabs(number) > static_cast<double>(std::numeric_limits<float>::max()))
        return std::nullopt;
    return static_cast<float>(number);
}

} // namespace

Preferences::Preferences(fs::path file) : m_File(std::move(file)) {}

void Preferences::Load() {
    // Everything is reset first, so each early return below leaves an empty store with nothing
    // pending. That also lifts a write block set by an earlier load.
    m_Values.clear();
    m_Dirty = false;
    m_WriteBlocked = false;

    // What a crash or a full disk left of an earlier save; never read.
    AtomicFile::RemoveStrayTemporaries(m_File);
    BoundedFile::Result file = BoundedFile::Read(m_File, MaxFileBytes, BoundedFile::Links::Refuse);
    if (file.Outcome == BoundedFile::Status::Missing) return; // first run
    if (!file.Ok()) return SetAside(file.Problem);
    const std::string& text = file.Text;

    Json document;
    try {
        document = Json::parse(text);
    } catch (const Json::exception& e) {
        return SetAside(std::string("is not valid JSON (") + e.what() + ")");
    }
    if (!document.is_object()) return SetAside("does not hold an object");
    // find on a const or mutable object gives end() for an absent key, where operator[] on the
    // mutable document would insert a null.
    const auto version = document.find("version");
    if (version == document.end() || !version->is_number_integer())
        return SetAside("has no format version");
    // The format must match exactly; files with older and newer numbers alike are set aside, so
    // raising FormatVersion without a conversion step here drops the stored settings.
    if (version->get<int64_t>() != FormatVersion) {
        std::ostringstream why;
        why << "has format version " << version->dump() << ", this build reads " << FormatVersion;
        return SetAside(why.str());
    }
    const auto entries = document.find("entries");
    if (entries == document.end() || !entries->is_object()) return SetAside("has no entries");

    // Entries collect here rather than in m_Values, so one bad entry halfway through leaves the
    // store empty, not half filled.
    decltype(m_Values) values;
    for (const auto& [key, entry] : entries->items()) {
        // For an entry that is not an object both iterators become end(), which the test below
        // turns into a malformed entry.
        const auto type = entry.is_object() ? entry.find("type") : entry.end();
        const auto value = entry.is_object() ? entry.find("value") : entry.end();
        if (type == entry.end() || value == entry.end() || !type->is_string())
            return SetAside("has a malformed entry \"" + key + "\"");
        const auto& typeName = type->get_ref<const std::string&>();
        if (typeName == TypeInt && IntFromJson(*value)) {
            values.emplace(key, *IntFromJson(*value));
        } else if (typeName == TypeFloat && FloatFromJson(*value)) {
            values.emplace(key, *FloatFromJson(*value));
        } else if (typeName == TypeString && value->is_string()) {
            values.emplace(key, value->get<std::string>());
        } else {
            // Reached by a value that does not suit its type, such as a string under "int", and by
            // a type name that is none of the three.
            return SetAside("has an unusable " + typeName + " entry \"" + key + "\"");
        }
    }
    m_Values = std::move(values);
}

// Moves the unusable file to the first free name and lets the session go on with defaults. If no
// name is free, a name can't be checked or the rename fails, it blocks saving instead.
void Preferences::SetAside(const std::string& why) {
    fs::path aside = m_File;
    aside += ".corrupt";
    std::error_code error;
    // An earlier bad file is evidence too; never overwrite it (nor a link
    // or a pipe in its place: symlink_status sees them as they are).
    const auto taken = [&](const fs::path& path) {
        std::error_code statError;
        const fs::file_type type = fs::symlink_status(path, statError).type();
        // A missing path is tested before statError, because looking up an absent name may itself
        // report an error, and that case means the name is free.
        if (type == fs::file_type::not_found) return false;
        if (statError) error = statError; // cannot tell: count it as taken
        return true;
    };
    // With MaxSetAside at 100 the last name tried ends in ".99.corrupt": the unnumbered name plus
    // 99 numbered ones.
    for (int n = 1; taken(aside) && n < MaxSetAside; ++n) {
        aside = m_File;
        aside += "." + std::to_string(n) + ".corrupt";
    }
    // An error kept from an earlier probe also prevents the rename, even if a later name turned
    // out to be free.
    if (taken(aside) || error)
        error = std::make_error_code(std::errc::file_exists);
    else
        fs::rename(m_File, aside, error);
    if (!error) {
        Log::Warning("preferences file ", m_File.string(), " ", why, "; moved it to ", aside.string(),
                     " and started with defaults");
        return;
    }
    // Saving now would replace the only copy, so this session keeps its
    // changes in memory only.
    m_WriteBlocked = true;
    Log::Warning("preferences file ", m_File.string(), " ", why, "; could not move it aside (", error.message(),
                 "), so defaults are used and preferences will not be saved this session");
}

bool Preferences::Save() {
    // This comes before the block check, so a blocked session with no changes still counts as
    // saved.
    if (!m_Dirty) return true;
    if (m_WriteBlocked) {
        Log::Error("preferences not saved: ", m_File.string(), " holds an unreadable file that was not moved aside");
        return false;
    }

    OrderedJson entries = OrderedJson::object();
    // The map is sorted by key, so the same settings produce the same text whatever order they
    // were set in.
    for (const auto& [key, value] : m_Values) {
        OrderedJson entry = OrderedJson::object();
        if (const int* i = std::get_if<int>(&value)) {
            entry["type"] = TypeInt;
            entry["value"] = *i;
        } else if (const float* f = std::get_if<float>(&value)) {
            entry["type"] = TypeFloat;
            // Widening a float to double is exact, so FloatFromJson can narrow it back to the same
            // value.
            entry["value"] = FloatToJson(*f);
        } else {
            entry["type"] = TypeString;
            entry["value"] = std::get<std::string>(value);
        }
        entries[key] = std::move(entry);
    }
    OrderedJson document = OrderedJson::object();
    document["version"] = FormatVersion;
    document["entries"] = std::move(entries);

    std::string text;
    try {
        text = document.dump(2);
    } catch (const OrderedJson::exception&) {
        // Only invalid UTF-8 gets here; keep every other setting rather than none.
        Log::Warning("preferences hold text that is not valid UTF-8; the bad bytes are saved as U+FFFD");
        text = document.dump(2, ' ', false, OrderedJson::error_handler_t::replace);
    }
    text += '\n';
    if (text.size() > MaxFileBytes) {
        // The next start would refuse it and lose every setting: keep the old file.
        Log::Error("preferences not saved: ", text.size(), " bytes is over the ", MaxFileBytes,
                   " a preferences file may hold");
        return false;
    }

    // An empty string from Replace means success. On failure m_Dirty stays raised, so a later Save
    // tries again.
    if (const std::string failure = AtomicFile::Replace(m_File, text); !failure.empty()) {
        Log::Error("could not save preferences to ", m_File.string(), ": ", failure);
        return false;
    }
    m_Dirty = false;
    return true;
}

// No conversion takes place between types: a key set with SetFloat gives defaultValue here, even
// if it holds 1.0. The other getters work the same way.
int Preferences::GetInt(std::string_view key, int defaultValue) const {
    const auto found = m_Values.find(key);
    if (found == m_Values.end()) return defaultValue;
    const int* value = std::get_if<int>(&found->second);
    return value ? *value : defaultValue;
}

float Preferences::GetFloat(std::string_view key, float defaultValue) const {
    const auto found = m_Values.find(key);
    if (found == m_Values.end()) return defaultValue;
    const float* value = std::get_if<float>(&found->second);
    return value ? *value : defaultValue;
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto found = m_Values.find(key);
    if (found == m_Values.end()) return std::string(defaultValue);
    const std::string* value = std::get_if<std::string>(&found->second);
    return value ? *value : std::string(defaultValue);
}

void Preferences::SetInt(std::string_view key, int value) { Set(key, value); }
void Preferences::SetFloat(std::string_view key, float value) { Set(key, value); }
void Preferences::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

// The one path by which the setters change the map. Storing an equal value leaves m_Dirty alone,
// so setting the same thing repeatedly causes no write.
void Preferences::Set(std::string_view key, Value value) {
    const auto found = m_Values.find(key);
    if (found != m_Values.end()) {
        const Value& old = found->second;
        // Floats compare by bits so -0 and NaN payloads still count as changes.
        const auto bits = [](const Value& v) { return BitCast<uint32_t>(std::get<float>(v)); };
        // The type index is compared first because bits() uses std::get<float>, which throws if
        // either side holds another type.
        const bool same = old.index() == value.index() &&
                          (std::holds_alternative<float>(old) ? bits(old) == bits(value) : old == value);
        if (same) return;
        // This may also change the key's type, since the variant takes over whatever the new value
        // holds.
        found->second = std::move(value);
    } else {
        m_Values.emplace(std::string(key), std::move(value));
    }
    m_Dirty = true;
}

bool Preferences::HasKey(std::string_view key) const { return m_Values.find(key) != m_Values.end(); }

// Deleting an absent key changes nothing, so it does not make the next Save write.
void Preferences::DeleteKey(std::string_view key) {
    const auto found = m_Values.find(key);
    if (found == m_Values.end()) return;
    m_Values.erase(found);
    m_Dirty = true;
}

void Preferences::DeleteAll() {
    if (m_Values.empty()) return;
    m_Values.clear();
    m_Dirty = true;
}

} // namespace engine
