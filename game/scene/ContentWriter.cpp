#include "game/scene/ContentWriter.h"

#include "engine/core/FloatText.h"
#include "engine/platform/AtomicFile.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace game {

ContentWriter::Json ContentWriter::Number(float value) {
    if (value == 0.0f) return 0; // also folds -0
    const std::string shortest = engine::FloatText::Shortest(value);
    const double parsed = std::strtod(shortest.c_str(), nullptr);
    // Whole numbers stay integers in the file; anything that would not
    // round-trip through a double keeps the exact value instead.
    if (static_cast<float>(parsed) != value) return static_cast<double>(value);
    // The range first: casting a double beyond int64 to it is undefined.
    if (std::abs(parsed) < 1e15 && parsed == std::trunc(parsed)) return static_cast<int64_t>(parsed);
    return parsed;
}

ContentWriter::Json ContentWriter::Vec3(const glm::vec3& v) {
    return Json::array({Number(v.x), Number(v.y), Number(v.z)});
}

ContentWriter::Json ContentWriter::Quat(const glm::quat& q) {
    return Json::array({Number(q.w), Number(q.x), Number(q.y), Number(q.z)});
}

namespace {

// Small values go on one line ({"shape": "box", "size": [1, 2, 3]}); big
// ones one member a line, so a diff shows which part changed.
constexpr size_t LineWidth = 100;

std::string Inline(const ContentWriter::Json& json) {
    if (json.is_object()) {
        std::string out = "{";
        size_t i = 0;
        for (const auto& item : json.items())
            out += (i++ ? ", " : "") + ContentWriter::Json(item.key()).dump() + ": " + Inline(item.value());
        return out + "}";
    }
    if (json.is_array()) {
        std::string out = "[";
        for (size_t i = 0; i < json.size(); ++i) out += (i ? ", " : "") + Inline(json[i]);
        return out + "]";
    }
    return json.dump();
}

void Emit(std::ostringstream& out, const ContentWriter::Json& json, size_t depth, size_t column) {
    const std::string flat = Inline(json);
    if (!json.is_structured() || json.empty() || column + flat.size() <= LineWidth) {
        out << flat;
        return;
    }
    const std::string indent(depth * 2, ' ');
    const std::string inner((depth + 1) * 2, ' ');
    if (json.is_object()) {
        out << "{\n";
        size_t i = 0;
        for (const auto& item : json.items()) {
            const std::string key = ContentWriter::Json(item.key()).dump() + ": ";
            out << inner << key;
            Emit(out, item.value(), depth + 1, inner.size() + key.size());
            out << (++i < json.size() ? ",\n" : "\n");
        }
        out << indent << "}";
    } else {
        out << "[\n";
        for (size_t i = 0; i < json.size(); ++i) {
            out << inner;
            Emit(out, json[i], depth + 1, inner.size());
            out << (i + 1 < json.size() ? ",\n" : "\n");
        }
        out << indent << "]";
    }
}

} // namespace

std::string ContentWriter::Format(const Json& json) {
    std::ostringstream out;
    Emit(out, json, 0, 0);
    out << "\n";
    return out.str();
}

bool ContentWriter::WriteFile(const std::filesystem::path& path, const std::string& text, std::string& error) {
    // Through an exclusive temporary of unpredictable name: a content folder
    // is often shared, and a fixed name could be a planted link.
    if (const std::string failure = engine::AtomicFile::Replace(path, text); !failure.empty()) {
        error = "cannot write " + path.string() + ": " + failure;
        return false;
    }
    return true;
}

} // namespace game
