#include "game/base/ContentReader.h"

#include "engine/core/JsonLimits.h"
#include "engine/platform/BoundedFile.h"
#include "game/base/ContentError.h"
#include "game/base/HexColor.h"

#include <cmath>
#include <limits>
#include <sstream>

namespace game {

namespace {

// Authored objects hold a few dozen keys at most (16 today) and nest a few
// levels (8): an object far larger would cost the insertion-ordered
// document n squared to read.
constexpr engine::JsonLimits Limits{.MaxKeysPerObject = 4096, .MaxDepth = 256};

std::string Describe(const nlohmann::ordered_json& json) {
    switch (json.type()) {
    case nlohmann::ordered_json::value_t::null: return "null";
    case nlohmann::ordered_json::value_t::object: return "an object";
    case nlohmann::ordered_json::value_t::array: return "an array";
    case nlohmann::ordered_json::value_t::string: return "a string";
    case nlohmann::ordered_json::value_t::boolean: return "true or false";
    case nlohmann::ordered_json::value_t::binary: return "binary data";
    case nlohmann::ordered_json::value_t::discarded: return "nothing";
    default: return "a number";
    }
}

} // namespace

ContentReader::Json ContentReader::ParseFile(const std::filesystem::path& path, const std::string& label) {
    const engine::BoundedFile::Result file =
        engine::BoundedFile::Read(path, MaxFileBytes, engine::BoundedFile::Links::Follow);
    switch (file.Outcome) {
    case engine::BoundedFile::Status::Read: return ParseText(file.Text, label);
    case engine::BoundedFile::Status::Missing: throw ContentError(label, "", "file not found");
    case engine::BoundedFile::Status::NotRegular: throw ContentError(label, "", "file not found (it " + file.Problem + ")");
    default: throw ContentError(label, "", "cannot be read (it " + file.Problem + ")");
    }
}

ContentReader::Json ContentReader::ParseText(std::string_view text, const std::string& label) {
    // A byte offset, turned into what an editor shows.
    auto where = [text](size_t at) {
        at = std::min(at, text.size());
        size_t line = 1, column = 1;
        for (size_t i = 0; i < at; ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        std::ostringstream out;
        out << "line " << line << ", column " << column;
        return out.str();
    };
    if (const std::string why = Limits.Check(text); !why.empty())
        throw ContentError(label, "", "not content of ours: it " + why);
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& e) {
        throw ContentError(label, "", "not valid JSON (" + where(e.byte == 0 ? 0 : e.byte - 1) + ")");
    } catch (const Json::out_of_range& e) {
        // A number no double holds (1e400): the library names the number but
        // not where it stands, so find it.
        const std::string_view what = e.what();
        const size_t open = what.find('\'');
        const size_t close = what.rfind('\'');
        const std::string_view number =
            open != std::string_view::npos && close > open ? what.substr(open + 1, close - open - 1) : std::string_view{};
        const size_t at = number.empty() ? std::string_view::npos : text.find(number);
        throw ContentError(label, "",
                           "not valid JSON (" + (at == std::string_view::npos ? std::string("a number") : where(at)) +
                               ": number out of range)");
    } catch (const Json::exception& e) {
        throw ContentError(label, "", std::string("not valid JSON (") + e.what() + ")");
    }
}

std::string ContentReader::LabelFor(const std::filesystem::path& contentFolder, const std::filesystem::path& relative) {
    std::filesystem::path folder = contentFolder.lexically_normal();
    if (folder.filename().empty()) folder = folder.parent_path(); // "content/" names itself "content"
    return (folder.filename() / relative).generic_string();
}

ContentReader::ContentReader(const Json& json, std::string file, std::string path)
    : m_Json(json), m_File(std::move(file)), m_Path(std::move(path)) {}

void ContentReader::Fail(const std::string& message) const { throw ContentError(m_File, m_Path, message); }

void ContentReader::ExpectObject(std::initializer_list<std::string_view> known) const {
    if (!m_Json.is_object()) Fail("expected an object, found " + Describe(m_Json));
    for (const auto& item : m_Json.items()) {
        bool found = false;
        for (std::string_view key : known) found = found || key == item.key();
        if (!found) Field(item.key()).Fail("unknown field");
    }
}

bool ContentReader::Has(std::string_view key) const {
    return m_Json.is_object() && m_Json.contains(key);
}

ContentReader ContentReader::Field(std::string_view key) const {
    const std::string path = m_Path.empty() ? std::string(key) : m_Path + "." + std::string(key);
    if (!m_Json.is_object()) Fail("expected an object, found " + Describe(m_Json));
    auto it = m_Json.find(key);
    if (it == m_Json.end()) throw ContentError(m_File, path, "missing");
    return ContentReader(*it, m_File, path);
}

std::optional<ContentReader> ContentReader::OptionalField(std::string_view key) const {
    if (!Has(key)) return std::nullopt;
    return Field(key);
}

size_t ContentReader::ArraySize(size_t min, size_t max) const {
    if (!m_Json.is_array()) Fail("expected an array, found " + Describe(m_Json));
    const size_t size = m_Json.size();
    if (size < min || size > max) {
        std::ostringstream message;
        if (max == SIZE_MAX) message << "expected at least " << min << " elements, found " << size;
        else if (min == max) message << "expected " << min << " elements, found " << size;
        else message << "expected " << min << " to " << max << " elements, found " << size;
        Fail(message.str());
    }
    return size;
}

ContentReader ContentReader::Element(size_t index) const {
    ArraySize(index + 1);
    return ContentReader(m_Json[index], m_File, m_Path + "[" + std::to_string(index) + "]");
}

std::string ContentReader::String() const {
    if (!m_Json.is_string()) Fail("expected a string, found " + Describe(m_Json));
    std::string text = m_Json.get<std::string>();
    if (text.empty()) Fail("must not be empty");
    return text;
}

bool ContentReader::Bool() const {
    if (!m_Json.is_boolean()) Fail("expected true or false, found " + Describe(m_Json));
    return m_Json.get<bool>();
}

int ContentReader::Int(int min, int max) const {
    if (!m_Json.is_number_integer()) Fail("expected a whole number, found " + Describe(m_Json));
    const bool tooLarge = m_Json.is_number_unsigned() && m_Json.get<uint64_t>() > static_cast<uint64_t>(max);
    const int64_t value = tooLarge ? int64_t{max} + 1 : m_Json.get<int64_t>();
    if (value < min || value > max) {
        std::ostringstream message;
        message << "expected a whole number from " << min << " to " << max;
        Fail(message.str());
    }
    return static_cast<int>(value);
}

float ContentReader::Float() const {
    if (!m_Json.is_number()) Fail("expected a number, found " + Describe(m_Json));
    const double value = m_Json.get<double>();
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) Fail("number out of range");
    return static_cast<float>(value);
}

float ContentReader::PositiveFloat() const {
    const float value = Float();
    if (!(value > 0.0f)) Fail("expected a number above 0");
    return value;
}

void ContentReader::Numbers(float* out, size_t count) const {
    // Read for every position of every piece: the message is made only for a failure.
    const auto expected = [count] { return "expected " + std::to_string(count) + " numbers"; };
    if (!m_Json.is_array() || m_Json.size() != count) Fail(expected());
    for (size_t i = 0; i < count; ++i) {
        const Json& element = m_Json[i];
        if (!element.is_number()) Fail(expected());
        const double value = element.get<double>();
        if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
            Fail(expected() + " (element " + std::to_string(i) + " is out of range)");
        out[i] = static_cast<float>(value);
    }
}

glm::vec3 ContentReader::Vec3() const {
    float v[3];
    Numbers(v, 3);
    return {v[0], v[1], v[2]};
}

glm::vec3 ContentReader::PositiveVec3() const {
    const glm::vec3 v = Vec3();
    if (!(v.x > 0.0f && v.y > 0.0f && v.z > 0.0f)) Fail("expected 3 numbers above 0");
    return v;
}

glm::quat ContentReader::Quat() const {
    float v[4];
    Numbers(v, 4);
    const glm::quat q(v[0], v[1], v[2], v[3]);
    if (std::fabs(glm::length(q) - 1.0f) > 1e-3f) Fail("expected a unit quaternion [w, x, y, z]");
    return q;
}

glm::vec4 ContentReader::Color() const {
    if (!m_Json.is_string()) Fail("expected a colour \"#RRGGBB\", found " + Describe(m_Json));
    const std::optional<glm::vec4> color = HexColor::Parse(m_Json.get<std::string>());
    if (!color) Fail("expected a colour \"#RRGGBB\", found \"" + m_Json.get<std::string>() + "\"");
    return *color;
}

} // namespace game
