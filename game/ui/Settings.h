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
        engine::Animator* Animator = nullptr;
        engine::Button* SettingsButton = nullptr;
        engine::Button* MusicButton = nullptr;
        engine::Button* SoundsButton = nullptr;
        engine::Button* VibroButton = nullptr;
        engine::RectTransform* SettingsRect = nullptr;
        engine::Image* MusicBack = nullptr;
        engine::Image* SoundBack = nullptr;
        engine::Image* VibroBack = nullptr;
        SpriteRef On;
        SpriteRef Off;
    };

    const int ShowID = engine::Animator::StringToHash("Show");

    void SetParts(const Parts& parts);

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

    engine::Ref<engine::Animator> m_Animator;
    engine::Ref<engine::Button> m_SettingsButton;
    engine::Ref<engine::Button> m_MusicButton;
    engine::Ref<engine::Button> m_SoundsButton;
    engine::Ref<engine::Button> m_VibroButton;
    engine::Ref<engine::RectTransform> m_SettingsRect;
    engine::Ref<engine::Image> m_MusicBack;
    engine::Ref<engine::Image> m_SoundBack;
    engine::Ref<engine::Image> m_VibroBack;
    SpriteRef m_On;
    SpriteRef m_Off;
    bool m_Show = false;
    engine::Ref<engine::Camera> m_Camera;

    engine::Subscription m_SettingsListener;
    engine::Subscription m_MusicListener;
    engine::Subscription m_SoundsListener;
    engine::Subscription m_VibroListener;
};

} // namespace game
