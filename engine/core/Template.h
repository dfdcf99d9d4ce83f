#pragma once

#include <functional>
#include <string>

namespace engine {

class GameObject;

// A prefab: builds an object tree under a root the engine created. The
// engine wakes the new tree only after it is fully built and placed, so
// Awake sees every component and the final position.
struct Template {
    std::string Name = "GameObject";
    std::function<void(GameObject& root)> Build;
    bool Active = true;
};

} // namespace engine
