#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/event/Event.h"
#include "engine/event/Subscription.h"
#include "engine/routine/Routine.h"

#include <glm/glm.hpp>

#include <string>

namespace engine {
class Animator;
class Button;
class GameObject;
class Image;
class Text;
} // namespace engine

namespace game {

// One world on the map. It holds no state of its own: every UpdateView
// rebuilds its look from the world catalogue and the unlock progress.
class WorldMapIcon final : public engine::Component {
public:
    static constexpr float UnlockSeconds = 1.51f; // the authored "Unlock" animation
    static constexpr float HintShrinkSeconds = 0.5f;
    static constexpr float MarkShrinkSeconds = 0.75f;

    // How the emblem of a world further away than the next one shows: a
    // shadow of itself, so the map hints at what comes without showing it.
    static constexpr glm::vec4 FarEmblemTint{0.42f, 0.45f, 0.52f, 1.0f};

    // Authored parts, set before it starts. Sprites are names in the interface
    // atlas. The emblem (may be null) shows the catalogue's icon of the world.
    struct Parts {
        engine::Ref<engine::Image> WorldIcon;
        engine::Ref<engine::Image> Emblem;
        std::string WorldName;
        std::string Open;
        std::string Close;
        engine::Ref<engine::Animator> Lock;
        engine::Ref<engine::GameObject> Hint;
        engine::Ref<engine::Text> Income;
        engine::Ref<engine::Button> ChangeWorldButton;
        engine::Ref<engine::GameObject> CurrentWorldMark;
        // A lock that stays shut, over a world further away than the next
        // one, so every locked world shows a lock (the next world's is
        // Lock, which opens). May be null.
        engine::Ref<engine::GameObject> FarLock;
    };
    void SetParts(Parts parts);

    const std::string& Name() const { return m_Parts.WorldName; }
    bool CurrentWorld() const;
    bool NextWorld() const;

    void UpdateView(bool open, bool withAnimation);
    engine::Routine PrepareUnlock();
    void HideCurrentMark();
    void BlockClick();

    engine::Event<WorldMapIcon*> ChangeWorldClicked{m_ChangeWorldClicked};

protected:
    void Start() override;

private:
    engine::Signal<WorldMapIcon*> m_ChangeWorldClicked;

    void ChangeWorld() { m_ChangeWorldClicked.Raise(this); }

    Parts m_Parts;
    engine::Subscription m_Click;
};

} // namespace game
