#include "game/ui/WorldMapIcon.h"

#include "engine/core/GameObject.h"
#include "engine/render/Animator.h"
#include "engine/routine/Wait.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/core/WorldsController.h"
#include "game/economy/AFKIncome.h"
#include "game/economy/LongExtensions.h"
#include "game/ui/ShellSprites.h"

namespace game {

void WorldMapIcon::SetParts(Parts parts) {
    m_WorldIcon = parts.WorldIcon;
    m_Emblem = parts.Emblem;
    m_WorldName = std::move(parts.WorldName);
    m_Open = std::move(parts.Open);
    m_Close = std::move(parts.Close);
    m_Lock = parts.Lock;
    m_Hint = parts.Hint;
    m_Income = parts.Income;
    m_ChangeWorldButton = parts.ChangeWorldButton;
    m_CurrentWorldMark = parts.CurrentWorldMark;
    m_FarLock = parts.FarLock;
}

void WorldMapIcon::Start() {
    if (engine::Button* button = m_ChangeWorldButton.Get()) m_Click = button->OnClick.Subscribe([this] { ChangeWorld(); });
}

bool WorldMapIcon::CurrentWorld() const {
    const WorldsController* worlds = WorldsController::Instance();
    return worlds && !worlds->Worlds().empty() && worlds->CurrentData().Name == m_WorldName;
}

bool WorldMapIcon::NextWorld() const {
    const WorldsController* worlds = WorldsController::Instance();
    const WorldsController::WorldData* next = worlds ? worlds->NextData() : nullptr;
    return next && next->Name == m_WorldName;
}

void WorldMapIcon::UpdateView(bool open, bool withAnimation) {
    const WorldsController* worlds = WorldsController::Instance();
    const bool next = NextWorld();
    const bool canUnlock = next && worlds && worlds->CanUnlockNextWorld();

    if (engine::Image* icon = m_WorldIcon.Get()) {
        const std::string& sprite = open || next ? m_Open : m_Close;
        if (!sprite.empty()) icon->SetSprite(sprite);
    }
    if (engine::Image* emblem = m_Emblem.Get()) {
        const WorldsController::WorldData* data = worlds ? worlds->GetByName(m_WorldName) : nullptr;
        if (data && !data->Icon.empty() && (!emblem->GetSprite() || emblem->GetSprite()->Name != data->Icon))
            ShellSprites::SetSprite(*emblem, data->Icon);
        emblem->SetColor(open || next ? glm::vec4(1.0f) : FarEmblemTint);
        // Without a picture it would be a plain square.
        emblem->SetEnabled(emblem->GetSprite() != nullptr);
    }
    if (engine::GameObject* farLock = m_FarLock.Get()) farLock->SetActive(!open && !next);
    engine::GameObject* lock = m_Lock.Get() ? &m_Lock->GetGameObject() : nullptr;
    engine::GameObject* hint = m_Hint.Get();
    if (withAnimation && canUnlock) {
        if (lock) lock->SetActive(true);
        if (hint) hint->SetActive(true);
        StartRoutine(PrepareUnlock());
    } else {
        if (lock) lock->SetActive(next);
        if (hint) hint->SetActive(next && !canUnlock);
    }
    if (engine::GameObject* mark = m_CurrentWorldMark.Get()) {
        mark->SetActive(CurrentWorld());
        mark->GetTransform().SetLocalScale(glm::vec3(1.0f));
    }
    if (engine::Button* button = m_ChangeWorldButton.Get()) button->SetInteractable(open && !withAnimation);
    if (engine::Text* income = m_Income.Get()) {
        income->GetGameObject().SetActive(false);
        const AFKIncome* afk = AFKIncome::Instance();
        income->SetText("<size=60>Awerage Incomes</size>\n<sprite=0> " +
                        LongExtensions::FormatNumber(afk ? afk->GetIncome(m_WorldName) : 0) + "/s");
    }
}

engine::Routine WorldMapIcon::PrepareUnlock() {
    if (engine::Animator* lock = m_Lock.Get()) lock->Play("Unlock");
    co_await engine::WaitSeconds(UnlockSeconds);
    if (engine::Animator* lock = m_Lock.Get()) lock->GetGameObject().SetActive(false);
    if (engine::GameObject* hint = m_Hint.Get()) engine::tween::ScaleY(hint->GetTransform(), 0.0f, HintShrinkSeconds);
}

void WorldMapIcon::HideCurrentMark() {
    if (engine::GameObject* mark = m_CurrentWorldMark.Get())
        engine::tween::ScaleY(mark->GetTransform(), 0.0f, MarkShrinkSeconds);
}

void WorldMapIcon::BlockClick() {
    if (engine::Button* button = m_ChangeWorldButton.Get()) button->SetInteractable(false);
}

} // namespace game
