/*
 * Keeps the settings panel's open state and turns clicks on its gear and three switches into
 * changes in the audio and vibration services. Opening and closing both go through Show, which
 * drives the animator and the back-key mapping together, whether the request came from the gear,
 * the back key or a touch outside. The services own the on/off values; the pictures here are only
 * redrawn from them.
 */
#include "game/ui/Settings.h"

#include "engine/render/ScreenRect.h"
#include "engine/ui/Canvas.h"
#include "game/services/AudioSystem.h"
#include "game/services/BackAction.h"
#include "game/services/MappingController.h"
#include "game/services/Vibrator.h"
#include "game/ui/Touch.h"

namespace game {

// Call this before Start runs: the click listeners are made there once, from the buttons held at
// that moment.
void Settings::SetParts(Parts parts) { m_Parts = std::move(parts); }

void Settings::Start() {
    // A button that was not supplied is skipped, so a panel with fewer switches still works.
    auto listen = [](engine::Button* button, engine::Subscription& slot, auto handler) {
        if (button) slot = button->OnClick.Subscribe(handler);
    };
    listen(m_Parts.SettingsButton.Get(), m_SettingsListener, [this] { ToggleMenu(); });
    listen(m_Parts.MusicButton.Get(), m_MusicListener, [this] { ToggleMusic(); });
    listen(m_Parts.SoundsButton.Get(), m_SoundsListener, [this] { ToggleSounds(); });
    listen(m_Parts.VibroButton.Get(), m_VibroListener, [this] { ToggleVibro(); });

    // The switches are first drawn from the services' own values, since the panel is built with
    // every switch showing on.
    if (AudioSystem* audio = AudioSystem::Instance()) {
        ShowSwitch(m_Parts.MusicBack.Get(), audio->MusicActive());
        ShowSwitch(m_Parts.SoundBack.Get(), audio->SoundsActive());
    }
    if (Vibrator* vibrator = Vibrator::Instance()) ShowSwitch(m_Parts.VibroBack.Get(), vibrator->VibratorActive());
}

// The handlers capture this object, so a click after its destruction must no longer reach them.
void Settings::OnDestroy() {
    m_SettingsListener.Unsubscribe();
    m_MusicListener.Unsubscribe();
    m_SoundsListener.Unsubscribe();
    m_VibroListener.Unsubscribe();
}

void Settings::Show(bool show) {
    if (engine::Animator* animator = m_Parts.Animator.Get()) animator->SetBool(ShowID, show);
    m_Show = show;
    MappingController* mapping = MappingController::Instance();
    if (!mapping) return;
    // Registering and unregistering bind the same object and method, so the second call names the
    // action that the first one added.
    const BackAction back = BackAction::Bind(*this, &Settings::Back);
    if (show) mapping->RegisterBackMapping(back);
    else mapping->UnregisterBackMapping(back);
}

void Settings::ToggleMenu() { Show(!m_Show); }

void Settings::Back() { Show(false); }

void Settings::Update() {
    // Every phase counts: a finger that comes down outside closes the panel
    // in that very frame.
    if (m_Show && Touch::HasInput() && !TouchInsidePanel()) Show(false);
}

bool Settings::TouchInsidePanel() {
    const engine::RectTransform* rect = m_Parts.SettingsRect.Get();
    if (!rect) return true; // no rectangle to leave
    const glm::vec3 touch = Touch::Position();
    // Overlay corners are already pixels; only a panel in the world needs the camera.
    const engine::Canvas* canvas = rect->GetCanvas();
    // A null camera tells the test to take the corners as pixels, which also happens when the
    // rectangle has no canvas.
    const engine::Camera* camera = canvas && !canvas->IsOverlay() ? Camera() : nullptr;
    return engine::ScreenRect::Contains(rect->WorldCorners(), glm::vec2(touch), camera);
}

engine::Camera* Settings::Camera() {
    if (!m_Camera) m_Camera = engine::Camera::Main();
    return m_Camera.Get();
}

void Settings::ShowSwitch(engine::Image* image, bool on) const {
    if (!image) return;
    const SpriteRef& sprite = on ? m_Parts.On : m_Parts.Off;
    if (sprite.Atlas) image->SetSprite(sprite.Atlas, sprite.Name);
    else image->SetSprite(sprite.Name);
}

void Settings::ToggleMusic() {
    AudioSystem* audio = AudioSystem::Instance();
    if (!audio) return;
    // The value is read back after the change, so the picture shows what the service holds, not
    // what was asked for.
    audio->SetMusicActive(!audio->MusicActive());
    ShowSwitch(m_Parts.MusicBack.Get(), audio->MusicActive());
}

void Settings::ToggleSounds() {
    AudioSystem* audio = AudioSystem::Instance();
    if (!audio) return;
    audio->SetSoundsActive(!audio->SoundsActive());
    ShowSwitch(m_Parts.SoundBack.Get(), audio->SoundsActive());
}

void Settings::ToggleVibro() {
    Vibrator* vibrator = Vibrator::Instance();
    if (!vibrator) return;
    vibrator->SetVibratorActive(!vibrator->VibratorActive());
    ShowSwitch(m_Parts.VibroBack.Get(), vibrator->VibratorActive());
}

} // namespace game
