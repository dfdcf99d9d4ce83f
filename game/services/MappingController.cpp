#include "game/services/MappingController.h"

#include "engine/core/Log.h"
#include "engine/platform/Input.h"

namespace game {

void MappingController::OnAwake() { m_BackActionStack.Push(BackAction::Bind(*this, &MappingController::DoNothing)); }

void MappingController::RegisterBackMapping(const BackAction& action) {
    if (!m_BackActionStack.Contains(action)) m_BackActionStack.Push(action);
}

void MappingController::UnregisterBackMapping(const BackAction& action) { m_BackActionStack.Remove(action); }

void MappingController::Update() {
    if (!engine::Input::Current().BackPressed()) return;
    // An action whose screen was destroyed without taking it out would
    // leave the back key dead; it goes, and the next one down runs.
    while (m_BackActionStack.Count() > 1 && !m_BackActionStack.Peek().IsAlive()) {
        engine::Log::Warning("back key: dropped the action of a destroyed object");
        m_BackActionStack.Pop();
    }
    // The action stays; it takes itself out if it wants to.
    m_BackActionStack.Peek()();
}

} // namespace game
