#pragma once

#include "engine/event/Event.h"
#include "engine/routine/Routine.h"
#include "game/crew/Demontajnik.h"

#include <glm/glm.hpp>

namespace game {

// A worker of the bonus squad: an ordinary worker that starts at once from
// where it was created, and that walks to its exit point and reports there
// as soon as it has placed the pieces it carried (the squad controller sends
// it, and removes it on arrival).
class SquadBonusDemontajnik final : public Demontajnik {
public:
    // The pause between the last placed piece and setting off.
    static constexpr float LeaveDelaySeconds = 0.35f;

    // Right after creation: the truck, the gate and where to leave. Hides the
    // crew's Init; a squad worker never waits to be released.
    void Init(const glm::vec3& truck, const glm::vec3& gate, const glm::vec3& exit);

    // Drops the work cycle and leaves for the exit.
    void GoToExit();

    const glm::vec3& Exit() const { return m_Exit; }

    // On arrival at the exit point.
    engine::Event<SquadBonusDemontajnik*> ExitReached{m_ExitReached};

private:
    engine::Signal<SquadBonusDemontajnik*> m_ExitReached;

    engine::Routine BackToExit();

    glm::vec3 m_Exit{0.0f};
};

} // namespace game
