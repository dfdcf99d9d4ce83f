#pragma once

#include <stdexcept>
#include <string>

namespace game {

// Broken authored content: names the file and, where there is one, the
// field, e.g. "content/structures/cottage.json: parts[12].mesh.size:
// expected 3 numbers". Thrown while reading; the loaders turn it into an
// error result so nothing half-loaded reaches the game.
class ContentError : public std::runtime_error {
public:
    ContentError(const std::string& file, const std::string& field, const std::string& message)
        : std::runtime_error(Compose(file, field, message)) {}

private:
    static std::string Compose(const std::string& file, const std::string& field, const std::string& message) {
        return field.empty() ? file + ": " + message : file + ": " + field + ": " + message;
    }
};

} // namespace game
