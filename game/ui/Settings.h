#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/event/Subscription.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteAtlas.h"

#include <memory>
#include <string>

namespace game {

// The settings panel: a button opens and closes it, and three switches in it
// flip music, sounds and vibration. While it is open the back key closes it,
// and so does a finger coming down anywhere outside its rectangle.
class Settings final : public engine::Component {
public:
    // A sprite of an atlas, by name.
    struct SpriteRef {
        std::shared_ptr<const engine::SpriteAtlas> Atlas;
        std::string Name;
    };
    // The authored parts of the panel.
    struct Parts {
        engine::Ref<engine::Animator> Animator;
        engine::Ref<engine::Button> SettingsButton;
        engine::Ref<engine::Button> MusicButton;
        engine::Ref<engine::Button> SoundsButton;
        engine::Ref<engine::Button> VibroButton;
        engine::Ref<engine::RectTransform> SettingsRect;
        engine::Ref<engine::Image> MusicBack;
        engine::Ref<engine::Image> SoundBack;
        engine::Ref<engine::Image> VibroBack;
        SpriteRef On;
        SpriteRef Off;
    };

    const int ShowID = engine::Animator::StringToHash("Show");

    void SetParts(Parts parts);

    void Back();
    void ToggleMenu();
    void Show(bool show);
    void ToggleMusic();
    void ToggleSounds();
    void ToggleVibro();

    bool IsShown() const { return m_Show; }
    // The camera the touch test looks through; the main one, found on first use.
    engine::Camera* Camera();

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void ShowSwitch(engine::Image* image, bool on) const;
    bool TouchInsidePanel();

    Parts m_Parts;
    bool m_Show = false;
    engine::Ref<engine::Camera> m_Camera;

    engine::Subscription m_SettingsListener;
    engine::Subscription m_MusicListener;
    engine::Subscription m_SoundsListener;
    engine::Subscription m_VibroListener;
};

} // namespace game
