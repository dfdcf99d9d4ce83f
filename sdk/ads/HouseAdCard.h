#pragma once

#include <glm/glm.hpp>

#include <string>

namespace sdk {

// One of our own promotional cards, shown where a paid ad would be: a world
// of the game, its icon, picture and colour, and the line that sells it.
struct HouseAdCard {
    std::string World;
    std::string Icon;  // sprite name
    std::string Headline;
    glm::vec4 Color{1.0f};
    std::string Picture{}; // sprite name of the world's scene; empty: none
};

} // namespace sdk
