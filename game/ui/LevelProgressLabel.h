#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

namespace game {

// Under the world bar: the level of the world being played and how much of
// its structure stands ("Level 3 · 12/40"). Written only when a number
// changes; a won level's line stays until the next level starts.
class LevelProgressLabel final : public engine::Component {
public:
    void SetText(engine::Text* text) { m_Text = text; }

    struct Shown {
        int Level = -1;
        int Placed = -1;
        int Total = -1;
        friend bool operator==(const Shown&, const Shown&) = default;
    };
    const Shown& Showing() const { return m_Shown; }

protected:
    void Update() override;

private:
    engine::Ref<engine::Text> m_Text;
    Shown m_Shown;
};

} // namespace game
