#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/event/Subscription.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace engine {
class Camera;
class Canvas;
class RectTransform;
class Text;
} // namespace engine

namespace game {

// Over the scene, where a placed piece was paid for: a small "+N" with the
// coin that rises a little and fades. The labels are made once and reused,
// the oldest taken again when all are out, so paying creates nothing and a
// frame only moves and fades the labels that show. Each follows its point
// in the scene, so a camera move carries it along.
class CoinPops final : public engine::Component {
public:
    static constexpr float LifeSeconds = 0.9f;
    // Canvas units risen over a life.
    static constexpr float RiseUnits = 120.0f;

    // The pool: inactive labels under this object's canvas, anchored at the
    // canvas's bottom-left corner.
    void SetLabels(const std::vector<engine::Text*>& labels);

    // Shows "+coins" at `world` (a point in the scene).
    void Pop(const glm::vec3& world, uint64_t coins);

    struct Showing {
        const engine::Text* Label = nullptr;
        glm::vec3 At{0.0f};
        double Born = 0.0;
    };
    // The labels out now, oldest first.
    std::vector<Showing> Out() const;
    size_t PoolSize() const { return m_Labels.size(); }

protected:
    void Start() override;
    void Update() override;

private:
    struct Label {
        engine::Ref<engine::Text> Text;
        engine::Ref<engine::RectTransform> Rect; // the text's, found on its first placing
        glm::vec3 At{0.0f};
        double Born = 0.0; // game time it popped at
        uint64_t Order = 0; // when it popped: the smallest is the oldest
        bool Out = false;
    };
    // `canvas`: the root canvas above the pops (looked up once a frame).
    void Place(Label& label, double now, const engine::Camera* camera, const engine::Canvas* canvas) const;

    std::vector<Label> m_Labels;
    uint64_t m_Popped = 0;
    engine::Subscription m_Paid;
};

} // namespace game
