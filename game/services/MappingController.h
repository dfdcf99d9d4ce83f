#pragma once

#include "game/base/Singleton.h"
#include "game/services/BackAction.h"
#include "game/services/RemovableStack.h"

namespace game {

// The back key: a stack of actions of which only the top one runs, each
// time the key goes down. Screens register an action while they want the
// key and unregister it when they no longer do. A do-nothing action stays at
// the bottom for good, so there is always a top.
class MappingController final : public Singleton<MappingController> {
public:
    template <class T> using RemovableStack = game::RemovableStack<T>;

    // Pushed unless an equal action is already in the stack.
    void RegisterBackMapping(const BackAction& action);
    // The first equal action goes, wherever it stands; none is fine.
    void UnregisterBackMapping(const BackAction& action);

    const RemovableStack<BackAction>& BackActions() const { return m_BackActionStack; }

protected:
    void OnAwake() override;
    void Update() override;

private:
    void DoNothing() {}

    RemovableStack<BackAction> m_BackActionStack;
};

} // namespace game
