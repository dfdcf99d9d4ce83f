/*
 * Reads the first touch from the engine's input and translates its phase into the game's enum,
 * with fixed answers when there is no engine or no touch.
 */
#include "game/ui/Touch.h"

#include "engine/core/Engine.h"
#include "engine/platform/Input.h"

namespace game {

namespace {
const engine::Input* CurrentInput() { return engine::Engine::HasCurrent() ? &engine::Input::Current() : nullptr; }
} // namespace

bool Touch::HasInput() {
    const engine::Input* input = CurrentInput();
    return input && input->HasTouch();
}

glm::vec3 Touch::Position() {
    if (!HasInput()) return glm::vec3(0.0f);
    return glm::vec3(CurrentInput()->FirstTouch().Position, 0.0f);
}

TouchPhase Touch::Phase() {
    if (!HasInput()) return TouchPhase::Canceled;
    switch (CurrentInput()->FirstTouch().Phase) {
    case engine::TouchPhase::Began: return TouchPhase::Began;
    case engine::TouchPhase::Moved: return TouchPhase::Moved;
    case engine::TouchPhase::Stationary: return TouchPhase::Stationary;
    case engine::TouchPhase::Ended: return TouchPhase::Ended;
    }
    // Reached only for an engine phase that none of the cases name.
    return TouchPhase::Canceled;
}

} // namespace game
