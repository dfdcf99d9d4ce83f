#pragma once

#include "engine/core/Component.h"

namespace engine {
class ParticleSystem;
}

namespace game {

// Plays the particle systems of its object each time the object is switched
// on, and switches the object off again once the last particle is gone, so
// whoever turns it on never has to turn it off (the win confetti).
class OneShotEffect final : public engine::Component {
protected:
    void OnEnable() override;
    void Update() override;

private:
    bool Finished() const;
    bool m_Played = false;
};

} // namespace game
