#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/event/Subscription.h"
#include "engine/routine/Routine.h"

#include <vector>

namespace engine {
class RectTransform;
class ScrollRect;
} // namespace engine

namespace game {

class WorldMapIcon;

// The world map: a scrolling picture with one icon per world, slid in from
// the left. Tapping an open world changes to it; after the last open world
// is finished the win screen opens it to unlock the next world and go there.
class MapScreen final : public engine::Component {
public:
    static constexpr float SlideSeconds = 0.25f;
    // Scroll content height the icons are laid out against: an icon's
    // anchored y over this is the scroll position that shows it.
    static constexpr float ScrollHeight = 2920.0f;
    static constexpr float ChangeDelaySeconds = 2.0f;
    static constexpr float MarkSeconds = 0.75f;

    // Authored parts; set before it starts.
    struct Parts {
        std::vector<engine::Ref<WorldMapIcon>> Worlds; // in catalogue order
        engine::Ref<engine::ScrollRect> Scroll;
        bool StartClosed = false; // the map switches itself off once wired
    };
    void SetParts(Parts parts);

    bool Toggle();
    void Show();
    void Hide();
    void UpdateView(bool withAnimation);
    void ShowChangeWorld();
    void OnChangeWorldClicked(WorldMapIcon* world);
    engine::Routine DoChangeWorld(int worldIndex);

    bool InTransit() const { return m_InTransit; }
    engine::RectTransform& Rect();
    const std::vector<engine::Ref<WorldMapIcon>>& Worlds() const { return m_Parts.Worlds; }

protected:
    void Start() override;

private:
    // Fades the map's canvas group (when it has one) over the slide.
    void Fade(float to);

    Parts m_Parts;
    engine::Ref<engine::RectTransform> m_Rect;
    bool m_InTransit = false;
    std::vector<engine::Subscription> m_Subscriptions;
};

} // namespace game
