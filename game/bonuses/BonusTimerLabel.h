#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <functional>

namespace engine {
class Text;
}

namespace game {

// The seconds a running bonus has left, in whole seconds rounded up ("42s"),
// beside what it does; the text is written only when the count changes.
class BonusTimerLabel final : public engine::Component {
public:
    void SetParts(engine::Text* seconds, std::function<float()> secondsLeft);
    int Shown() const { return m_Shown; }

protected:
    void OnEnable() override;
    void Update() override;

private:
    void Refresh();

    engine::Ref<engine::Text> m_Seconds;
    std::function<float()> m_SecondsLeft;
    int m_Shown = -1;
};

} // namespace game
