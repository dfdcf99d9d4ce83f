#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextStyle.h"

#include <memory>
#include <optional>
#include <string>

namespace engine {
class Font;
}

namespace game {

// A frame-rate readout in the lower left corner, "60 v1.2.3", measured over
// half-second periods of real time. Put it on an object of an interface
// canvas; it makes its own label there.
class FPSCounter final : public engine::Component {
public:
    static constexpr float fpsMeasurePeriod = 0.5f;

    void SetFont(std::shared_ptr<const engine::Font> font) { m_Font = std::move(font); }

    int CurrentFPS() const { return m_CurrentFps; }
    const engine::TextStyle& Style() const { return guiStyle; }
    // What the overlay shows now.
    std::string Label() const;

protected:
    void Start() override;
    void Update() override;

private:
    void Draw();

    int m_FpsAccumulator = 0;
    double m_FpsNextPeriod = 0.0;
    int m_CurrentFps = 0;
    std::optional<int> m_DrawnFps; // the figure the label shows
    engine::TextStyle guiStyle;
    std::shared_ptr<const engine::Font> m_Font;
    engine::Ref<engine::Text> m_Label;
};

} // namespace game
