#include "game/bonuses/SquadBonusDemontajnik.h"

#include "engine/routine/Wait.h"
#include "game/base/CollectionsExtensions.h"
#include "game/structure/Piece.h"

#include <algorithm>

namespace game {

void SquadBonusDemontajnik::Init(const glm::vec3& truck, const glm::vec3& gate, const glm::vec3& exit) {
    Demontajnik::Init(truck, gate, true);
    m_Exit = exit;
}

void SquadBonusDemontajnik::GoToExit() {
    m_Leaving = true;
    StopAllRoutines();
    StartRoutine(BackToExit());
}

engine::Routine SquadBonusDemontajnik::BackToExit() {
    co_await engine::WaitSeconds(LeaveDelaySeconds);
    // Whatever is still held does not leave the site with the worker's
    // errand; pieces already gone are simply forgotten.
    std::erase_if(m_InHands, [](const engine::Ref<Piece>& piece) { return !piece; });
    CollectionsExtensions::DeactivateAll(m_InHands);
    RotateTo(m_Exit);
    co_await MoveTo(m_Exit, 0.0f);
    m_ExitReached.Raise(this);
}

} // namespace game
