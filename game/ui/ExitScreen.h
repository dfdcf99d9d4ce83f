#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/event/Subscription.h"
#include "engine/ui/Button.h"

namespace game {

// "Leave the game?": the back key shows it and hides it again; leaving quits
// the app, staying hides it, and winning a level hides it too. The shown
// state is the content object's own active state.
class ExitScreen final : public engine::Component {
public:
    struct Parts {
        engine::Ref<engine::GameObject> Content;
        engine::Ref<engine::Button> ExitButton;
        engine::Ref<engine::Button> CancelButton;
        engine::Ref<engine::Button> ClearProgress;
    };

    void SetParts(Parts parts);

    void Hide();
    void Exit();
    void Cancel();
    void Toggle();
    // Wired to the clear-progress button, which resets nothing.
    void Clear();

    bool IsShown() const;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    Parts m_Parts;

    engine::Subscription m_ExitListener;
    engine::Subscription m_CancelListener;
    engine::Subscription m_ClearListener;
    engine::Subscription m_LevelPassed;
};

} // namespace game
