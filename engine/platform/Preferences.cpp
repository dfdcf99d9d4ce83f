#include "engine/platform/Preferences.h"

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <bit>
#include <cerrno>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <sstream>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

constexpr const char* TypeInt = "int";
constexpr const char* TypeFloat = "float";
constexpr const char* TypeString = "string";

std::string ErrnoText(int error) { return std::error_code(error, std::generic_category()).message(); }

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
    if (!std::isfinite(number) || std::fabs(number) > static_cast<double>(std::numeric_limits<float>::max()))
        return std::nullopt;
    return static_cast<float>(number);
}

// Temp file in the same folder, flushed to disk, then renamed over the old
// file: a crash leaves either the old file or the new one, never half of one.
// Returns what went wrong, or an empty string.
std::string WriteAtomically(const fs::path& file, const std::string& text) {
    const std::string temp = file.string() + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return "cannot create " + temp + ": " + ErrnoText(errno);

    auto abandon = [&](const char* step, int error, bool close) {
        if (close) ::close(fd);
        ::unlink(temp.c_str());
        return std::string(step) + " " + temp + ": " + ErrnoText(error);
    };
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return abandon("cannot write", errno, true);
        }
        written += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) return abandon("cannot flush", errno, true);
    if (::close(fd) != 0) return abandon("cannot close", errno, false);
    if (::rename(temp.c_str(), file.c_str()) != 0) return abandon("cannot rename", errno, false);

    // The rename itself is only durable once the folder is flushed.
    const fs::path parent = file.has_parent_path() ? file.parent_path() : fs::path(".");
    const int dir = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        if (::fsync(dir) != 0) Log::Warning("could not flush folder ", parent.string(), ": ", ErrnoText(errno));
        ::close(dir);
    }
    return {};
}

} // namespace

Preferences::Preferences(fs::path file) : m_File(std::move(file)) {}

void Preferences::Load() {
    m_Values.clear();
    m_Dirty = false;
    m_WriteBlocked = false;

    std::error_code error;
    const fs::file_status status = fs::status(m_File, error);
    if (status.type() == fs::file_type::not_found) return; // first run
    if (error) return SetAside("cannot be examined: " + error.message());
    if (status.type() != fs::file_type::regular) return SetAside("is not a regular file");

    std::ifstream in(m_File, std::ios::binary);
    if (!in) return SetAside("cannot be opened: " + ErrnoText(errno));
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return SetAside("cannot be read");

    Json document;
    try {
        document = Json::parse(text);
    } catch (const Json::exception& e) {
        return SetAside(std::string("is not valid JSON (") + e.what() + ")");
    }
    if (!document.is_object()) return SetAside("does not hold an object");
    const auto version = document.find("version");
    if (version == document.end() || !version->is_number_integer())
        return SetAside("has no format version");
    if (version->get<int64_t>() != FormatVersion) {
        std::ostringstream why;
        why << "has format version " << version->dump() << ", this build reads " << FormatVersion;
        return SetAside(why.str());
    }
    const auto entries = document.find("entries");
    if (entries == document.end() || !entries->is_object()) return SetAside("has no entries");

    decltype(m_Values) values;
    for (const auto& [key, entry] : entries->items()) {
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
            return SetAside("has an unusable " + typeName + " entry \"" + key + "\"");
        }
    }
    m_Values = std::move(values);
}

void Preferences::SetAside(const std::string& why) {
    fs::path aside = m_File;
    aside += ".corrupt";
    std::error_code error;
    // An earlier bad file is evidence too; never overwrite it.
    for (int n = 1; fs::exists(aside, error) && n < MaxSetAside; ++n) {
        aside = m_File;
        aside += "." + std::to_string(n) + ".corrupt";
    }
    if (fs::exists(aside, error) || error)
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
    if (!m_Dirty) return true;
    if (m_WriteBlocked) {
        Log::Error("preferences not saved: ", m_File.string(), " holds an unreadable file that was not moved aside");
        return false;
    }

    Json entries = Json::object();
    for (const auto& [key, value] : m_Values) {
        Json entry = Json::object();
        if (const int* i = std::get_if<int>(&value)) {
            entry["type"] = TypeInt;
            entry["value"] = *i;
        } else if (const float* f = std::get_if<float>(&value)) {
            entry["type"] = TypeFloat;
            entry["value"] = FloatToJson(*f);
        } else {
            entry["type"] = TypeString;
            entry["value"] = std::get<std::string>(value);
        }
        entries[key] = std::move(entry);
    }
    Json document = Json::object();
    document["version"] = FormatVersion;
    document["entries"] = std::move(entries);

    std::string text;
    try {
        text = document.dump(2);
    } catch (const Json::exception&) {
        // Only invalid UTF-8 gets here; keep every other setting rather than none.
        Log::Warning("preferences hold text that is not valid UTF-8; the bad bytes are saved as U+FFFD");
        text = document.dump(2, ' ', false, Json::error_handler_t::replace);
    }
    text += '\n';

    if (const std::string failure = WriteAtomically(m_File, text); !failure.empty()) {
        Log::Error("could not save preferences to ", m_File.string(), ": ", failure);
        return false;
    }
    m_Dirty = false;
    return true;
}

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

void Preferences::Set(std::string_view key, Value value) {
    const auto found = m_Values.find(key);
    if (found != m_Values.end()) {
        const Value& old = found->second;
        // Floats compare by bits so -0 and NaN payloads still count as changes.
        const auto bits = [](const Value& v) { return std::bit_cast<uint32_t>(std::get<float>(v)); };
        const bool same = old.index() == value.index() &&
                          (std::holds_alternative<float>(old) ? bits(old) == bits(value) : old == value);
        if (same) return;
        found->second = std::move(value);
    } else {
        m_Values.emplace(std::string(key), std::move(value));
    }
    m_Dirty = true;
}

bool Preferences::HasKey(std::string_view key) const { return m_Values.find(key) != m_Values.end(); }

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
