#include "game/ui/FPSCounter.h"

#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <cmath>
#include <sstream>

namespace game {

namespace {
// Pixels from the left edge, as the readout has always sat.
constexpr float LeftPixels = 40.0f;
const glm::vec4 Red{1.0f, 0.0f, 0.0f, 1.0f};
} // namespace

void FPSCounter::Start() {
    const engine::Canvas* canvas = engine::RectTransform::Of(GetGameObject()).GetCanvas();
    const glm::vec2 screen = canvas ? canvas->ScreenSize() : glm::vec2(engine::Platform::Current().ScreenSize());
    const float scale = canvas ? canvas->ScaleFactor() : 1.0f;

    guiStyle = engine::TextStyle{};
    guiStyle.Font = m_Font;
    guiStyle.Size = std::floor(screen.y * 0.025f);
    guiStyle.Color = Red;
    guiStyle.Horizontal = engine::HorizontalAlignment::Left;
    guiStyle.Vertical = engine::VerticalAlignment::Bottom;
    guiStyle.Overflow = engine::TextOverflow::Overflow;

    // A zero-wide column the height of the screen, 40 px in: the text sits at
    // its lower left. The canvas counts in its own units, so pixels are scaled.
    engine::GameObject& label = GetGameObject().GetEngine().CreateObject("FPS", &GetTransform());
    auto& rect = engine::RectTransform::Of(label);
    rect.SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
    rect.SetPivot({0.0f, 0.0f});
    rect.SetAnchoredPosition({LeftPixels / scale, 0.0f});
    rect.SetSizeDelta({0.0f, screen.y / scale});
    auto& text = label.AddComponent<engine::Text>();
    engine::TextStyle drawn = guiStyle;
    drawn.Size = guiStyle.Size / scale;
    text.SetStyle(drawn);
    text.SetRaycastTarget(false);
    m_Label = &text;

    m_FpsNextPeriod = engine::Time::Current().RealNow() + fpsMeasurePeriod;
    Draw();
}

void FPSCounter::Update() {
    ++m_FpsAccumulator;
    if (engine::Time::Current().RealNow() > m_FpsNextPeriod) {
        m_CurrentFps = static_cast<int>(static_cast<float>(m_FpsAccumulator) / fpsMeasurePeriod);
        m_FpsAccumulator = 0;
        m_FpsNextPeriod += fpsMeasurePeriod;
    }
    Draw();
}

std::string FPSCounter::Label() const {
    std::ostringstream out;
    out << m_CurrentFps << " v" << engine::Platform::Current().Version();
    return out.str();
}

void FPSCounter::Draw() {
    engine::Text* text = m_Label.Get();
    if (!text) return;
    // The figure changes twice a second; formatting it every frame is waste.
    if (m_DrawnFps == m_CurrentFps) return;
    m_DrawnFps = m_CurrentFps;
    text->SetText(Label());
}

} // namespace game
