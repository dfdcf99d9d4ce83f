#include "game/ui/SwitchKnob.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"

namespace game {

void SwitchKnob::Setup(std::string onSprite, float travel) {
    m_OnSprite = std::move(onSprite);
    m_Travel = travel;
}

void SwitchKnob::Update() {
    engine::Transform* parent = GetTransform().Parent();
    // The picture on the knob's parent, found again only when the knob has
    // another parent or the picture went.
    engine::Image* track = m_Track.Get();
    if (!track || !parent || &track->GetGameObject() != &parent->GetGameObject()) {
        track = parent ? parent->GetGameObject().GetComponent<engine::Image>() : nullptr;
        m_Track = track;
    }
    if (!track || !track->GetSprite()) return;
    // The same picture, not set since: nothing to compare.
    if (m_On && track->Id() == m_SeenTrack && track->SpriteChanges() == m_SeenChanges) return;
    m_SeenTrack = track->Id();
    m_SeenChanges = track->SpriteChanges();
    const bool on = track->GetSprite()->Name == m_OnSprite;
    if (m_On == on) return;
    engine::RectTransform& rect = engine::RectTransform::Of(GetGameObject());
    engine::tween::KillAll(rect);
    if (!m_On) {
        rect.SetAnchoredPosition({Target(on), rect.AnchoredPosition().y});
    } else {
        // Real time: the panel works the same while the game is slowed.
        engine::tween::AnchorMoveX(rect, Target(on), SlideSeconds).SetRealTime();
    }
    m_On = on;
}

} // namespace game
