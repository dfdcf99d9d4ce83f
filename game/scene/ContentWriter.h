#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace game {

// Writes authored and baked JSON the way people read it in a review: floats
// in their shortest exact form (0.2, not 0.20000000298023224).
class ContentWriter {
public:
    using Json = nlohmann::ordered_json;

    ContentWriter() = delete;

    // A JSON number that reads back as exactly `value` when taken as a float.
    static Json Number(float value);
    static Json Vec3(const glm::vec3& v);
    static Json Quat(const glm::quat& q); // [w, x, y, z]

    // Two-space indent, what fits in 100 columns on one line, a newline at the end.
    static std::string Format(const Json& json);
    // Through a temporary file and a rename, so a failed write leaves the old
    // file. False (with the reason in `error`) when it could not be written.
    static bool WriteFile(const std::filesystem::path& path, const std::string& text, std::string& error);
};

} // namespace game
