#pragma once

#include "engine/core/Component.h"
#include "engine/core/ObjectId.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <optional>
#include <string>

namespace engine {
class Image;
}

namespace game {

// The knob of a settings switch. Whoever flips the switch only changes the
// track's picture (its on or off sprite, on the knob's parent image); the
// knob follows it, sliding to that side in a short tween instead of
// jumping. The first look is taken as it is, without a slide.
class SwitchKnob final : public engine::Component {
public:
    static constexpr float SlideSeconds = 0.15f;

    // `onSprite` names the track's picture while the switch is on; `travel`
    // is how far the knob stands right (on) or left (off) of the middle.
    void Setup(std::string onSprite, float travel);

    // Where the knob is bound: right when on, left when off.
    float Target(bool on) const { return on ? m_Travel : -m_Travel; }
    // What the knob last went to, once it has looked at its track.
    std::optional<bool> ShowsOn() const { return m_On; }

protected:
    void Update() override;

private:
    std::string m_OnSprite;
    float m_Travel = 0.0f;
    std::optional<bool> m_On;
    engine::Ref<engine::Image> m_Track;
    // The track picture last looked at, and how often its sprite had been set then.
    engine::ObjectId m_SeenTrack{};
    uint64_t m_SeenChanges = 0;
};

} // namespace game
