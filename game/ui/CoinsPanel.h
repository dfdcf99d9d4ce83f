#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/event/Subscription.h"

#include <glm/glm.hpp>

#include <cstdint>

namespace engine {
class Button;
class ParticleSystem;
class RectTransform;
class Text;
} // namespace engine

namespace game {

// The balance at the top of the play screen, and the way rewards reach it:
// an added amount is shown as a "+" label that shrinks and slides away, and
// only then is it credited, so the balance never jumps ahead of the show.
class CoinsPanel final : public engine::Component {
public:
    static constexpr float CreditWaitSeconds = 1.0f; // real time
    static constexpr float LabelMoveSeconds = 0.5f;
    static constexpr glm::vec2 LabelEndPosition{-50.0f, 0.0f};

    // Authored parts; set before the panel starts. The effect may be null.
    struct Parts {
        engine::Ref<engine::Text> Balance;
        engine::Ref<engine::ParticleSystem> MoneyCircleFX;
        engine::Ref<engine::Text> AddedMoney; // the label of a payment, flown to the balance
        engine::Ref<engine::Button> Button;
    };
    void SetParts(Parts parts);

    void AddCoins(uint64_t count);
    engine::RectTransform& AddedRect();

    const engine::Text* BalanceText() const { return m_Parts.Balance.Get(); }
    const engine::Text* AddedMoneyText() const { return m_Parts.AddedMoney.Get(); }

protected:
    void Start() override;

private:
    void OnCoinsChanged(uint64_t coins);

    Parts m_Parts;
    glm::vec2 m_AddedMoneyStartPos{0.0f};
    engine::Ref<engine::RectTransform> m_AddedRect;
    engine::Subscription m_CoinsChanged;
    engine::Subscription m_Click;
};

} // namespace game
