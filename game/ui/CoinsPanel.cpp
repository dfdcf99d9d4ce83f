#include "game/ui/CoinsPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/economy/CoinsSystem.h"
#include "game/economy/LongExtensions.h"
#include "game/economy/SaveSystem.h"

namespace game {

void CoinsPanel::SetParts(Parts parts) {
    m_AddedRect = nullptr;
    m_Parts = std::move(parts);
}

engine::RectTransform& CoinsPanel::AddedRect() {
    if (!m_AddedRect.Get()) {
        engine::GameObject& label = m_Parts.AddedMoney.Get() ? m_Parts.AddedMoney->GetGameObject() : GetGameObject();
        m_AddedRect = &engine::RectTransform::Of(label);
    }
    return *m_AddedRect;
}

void CoinsPanel::Start() {
    if (!m_Parts.Balance.Get() || !m_Parts.AddedMoney.Get())
        engine::Log::Warning("coins panel '", GetGameObject().Name(), "' is missing its balance or added-amount label");
    if (CoinsSystem* coins = CoinsSystem::Instance()) {
        m_CoinsChanged = coins->CoinsCountChanged.Subscribe([this](uint64_t value) { OnCoinsChanged(value); });
        OnCoinsChanged(coins->Coins());
    }
    // The panel is a button only so a tap on it is swallowed.
    if (engine::Button* button = m_Parts.Button.Get()) m_Click = button->OnClick.Subscribe([] {});
    m_AddedMoneyStartPos = AddedRect().AnchoredPosition();
}

void CoinsPanel::OnCoinsChanged(uint64_t coins) {
    if (engine::Text* text = m_Parts.Balance.Get()) text->SetText(LongExtensions::FormatNumber(coins));
}

void CoinsPanel::AddCoins(uint64_t count) {
    if (engine::Text* added = m_Parts.AddedMoney.Get()) {
        added->SetText("+" + LongExtensions::FormatNumber(count));
        added->GetGameObject().SetActive(true);
    }
    engine::RectTransform& rect = AddedRect();
    rect.SetAnchoredPosition(m_AddedMoneyStartPos);
    rect.GetTransform().SetLocalScale(glm::vec3(1.0f));
    if (engine::ParticleSystem* fx = m_Parts.MoneyCircleFX.Get()) fx->Play(true);

    // Each call keeps its own amount; a later call restarts the label but
    // never cancels an earlier credit. The tweens are keyed by the label, so
    // they stop with it; the credit then is lost with the panel, as is the show.
    engine::Ref<engine::RectTransform> label(&rect);
    engine::tween::DelayReal(
        CreditWaitSeconds,
        [label, count] {
            engine::RectTransform* r = label.Get();
            if (!r) return;
            engine::tween::Scale(r->GetTransform(), 0.0f, LabelMoveSeconds);
            engine::tween::AnchorMove(*r, LabelEndPosition, LabelMoveSeconds).OnComplete([count] {
                if (CoinsSystem* coins = CoinsSystem::Instance()) coins->Credit(count);
                SaveSystem::SaveSoonIfRunning(); // a reward must outlive a crash
            });
        },
        &rect);
}

} // namespace game
