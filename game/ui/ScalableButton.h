#pragma once

#include "engine/ui/Button.h"

namespace game {

// The game's button: shrinks to 0.95 while pressed and clicks once per
// press; back to full size (and ready to click again) in any other state.
// The base's colour tint is not used.
class ScalableButton : public engine::Button {
public:
    static constexpr float PressedScale = 0.95f;

    ScalableButton() { SetTransition(Transition::None); }

    bool SoundPlayed() const { return m_SoundPlayed; }

protected:
    void OnVisualStateChanged(State state, bool instant) override;
    // The press look and click, for subclasses that decide when to show it.
    void ApplyPressFeedback(State state);

private:
    bool m_SoundPlayed = false;
};

} // namespace game
