/*
 * Lowers an angle with game time and writes it into the sky material on each update, reaching the
 * RenderSettings through a kept reference; without a sky it warns once and goes on counting.
 */
#include "game/ui/SkyboxRotator.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/RenderSettings.h"

namespace game {

engine::Material* SkyboxRotator::SkyMaterial() {
    if (!m_Settings) {
        engine::RenderSettings* settings = GetGameObject().GetComponent<engine::RenderSettings>();
        m_Settings = settings ? settings : engine::RenderSettings::Find(GetGameObject().GetEngine());
    }
    engine::RenderSettings* settings = m_Settings.Get();
    return settings ? settings->Skybox().get() : nullptr;
}

void SkyboxRotator::Update() {
    m_Value -= DegreesPerSecond * engine::Time::Current().DeltaTime();
    // The angle is set to 360, not raised by 360, so the small remainder is dropped. From the
    // starting 0 the first step already lands here.
    if (m_Value < WrapBelow) m_Value = 360.0f;
    if (engine::Material* sky = SkyMaterial()) {
        sky->SetFloat(engine::RenderSettings::SkyRotation, m_Value);
    } else if (!m_WarnedNoSky) {
        m_WarnedNoSky = true; // once: the sky simply stays still
        engine::Log::Warning("SkyboxRotator on '", GetGameObject().Name(), "': the scene has no sky material to turn");
    }
}

} // namespace game
