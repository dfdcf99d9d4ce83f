/*
 * Draws one world's icon on the map and reports clicks on it. The caller says through UpdateView
 * whether the world is open and whether to animate; whether it is the current or the next world is
 * looked up by name in WorldsController. When the next world can be unlocked and animation is
 * asked for, UpdateView starts PrepareUnlock, which plays the lock away. HideCurrentMark and
 * BlockClick change the look between updates, and the next UpdateView sets the mark and the button
 * again.
 */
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

void WorldMapIcon::SetParts(Parts parts) { m_Parts = std::move(parts); }

void WorldMapIcon::Start() {
    if (engine::Button* button = m_Parts.ChangeWorldButton.Get())
        m_Click = button->OnClick.Subscribe([this] { ChangeWorld(); });
}

bool WorldMapIcon::CurrentWorld() const {
    const WorldsController* worlds = WorldsController::Instance();
    // The empty check has to come before CurrentData, which needs a world to return.
    return worlds && !worlds->Worlds().empty() && worlds->CurrentData().Name == m_Parts.WorldName;
}

bool WorldMapIcon::NextWorld() const {
    const WorldsController* worlds = WorldsController::Instance();
    const WorldsController::WorldData* next = worlds ? worlds->NextData() : nullptr;
    return next && next->Name == m_Parts.WorldName;
}

void WorldMapIcon::UpdateView(bool open, bool withAnimation) {
    const WorldsController* worlds = WorldsController::Instance();
    const bool next = NextWorld();
    // CanUnlockNextWorld speaks of the progress and not of this icon, so it counts only when this
    // icon is the next world.
    const bool canUnlock = next && worlds && worlds->CanUnlockNextWorld();

    if (engine::Image* icon = m_Parts.WorldIcon.Get()) {
        // The next world already shows its open picture while still locked; the lock over it tells
        // the difference. An empty name keeps the present sprite.
        const std::string& sprite = open || next ? m_Parts.Open : m_Parts.Close;
        if (!sprite.empty()) icon->SetSprite(sprite);
    }
    if (engine::Image* emblem = m_Parts.Emblem.Get()) {
        const WorldsController::WorldData* data = worlds ? worlds->GetByName(m_Parts.WorldName) : nullptr;
        // The sprite is set only when its name differs from the catalogue's, so repeated updates
        // do not set the same picture again.
        if (data && !data->Icon.empty() && (!emblem->GetSprite() || emblem->GetSprite()->Name != data->Icon))
            ShellSprites::SetSprite(*emblem, data->Icon);
        emblem->SetColor(open || next ? glm::vec4(1.0f) : FarEmblemTint);
        // Without a picture it would be a plain square.
        emblem->SetEnabled(emblem->GetSprite() != nullptr);
    }
    if (engine::GameObject* farLock = m_Parts.FarLock.Get()) farLock->SetActive(!open && !next);
    engine::GameObject* lock = m_Parts.Lock.Get() ? &m_Parts.Lock->GetGameObject() : nullptr;
    engine::GameObject* hint = m_Parts.Hint.Get();
    if (withAnimation && canUnlock) {
        // Both are shown first so that PrepareUnlock has a visible lock to animate and a hint to
        // shrink.
        if (lock) lock->SetActive(true);
        if (hint) hint->SetActive(true);
        StartRoutine(PrepareUnlock());
    } else {
        if (lock) lock->SetActive(next);
        // The hint belongs to a next world that cannot be unlocked yet, so it goes once the unlock
        // is possible.
        if (hint) hint->SetActive(next && !canUnlock);
    }
    if (engine::GameObject* mark = m_Parts.CurrentWorldMark.Get()) {
        mark->SetActive(CurrentWorld());
        // HideCurrentMark leaves the mark flattened to a height of 0, so without this reset it
        // would stay invisible when active.
        mark->GetTransform().SetLocalScale(glm::vec3(1.0f));
    }
    // An animated update leaves even an open world unclickable until an update without animation
    // follows.
    if (engine::Button* button = m_Parts.ChangeWorldButton.Get()) button->SetInteractable(open && !withAnimation);
    if (engine::Text* income = m_Parts.Income.Get()) {
        income->GetGameObject().SetActive(false);
        const AFKIncome* afk = AFKIncome::Instance();
        income->SetText("<size=60>Awerage Incomes</size>\n<sprite=0> " +
                        LongExtensions::FormatNumber(afk ? afk->GetIncome(m_Parts.WorldName) : 0) + "/s");
    }
}

engine::Routine WorldMapIcon::PrepareUnlock() {
    if (engine::Animator* lock = m_Parts.Lock.Get()) lock->Play("Unlock");
    co_await engine::WaitSeconds(UnlockSeconds);
    // The parts are fetched again after the wait, since they may have gone during it.
    if (engine::Animator* lock = m_Parts.Lock.Get()) lock->GetGameObject().SetActive(false);
    if (engine::GameObject* hint = m_Parts.Hint.Get())
        engine::tween::ScaleY(hint->GetTransform(), 0.0f, HintShrinkSeconds);
}

void WorldMapIcon::HideCurrentMark() {
    if (engine::GameObject* mark = m_Parts.CurrentWorldMark.Get())
        engine::tween::ScaleY(mark->GetTransform(), 0.0f, MarkShrinkSeconds);
}

void WorldMapIcon::BlockClick() {
    if (engine::Button* button = m_Parts.ChangeWorldButton.Get()) button->SetInteractable(false);
}

} // namespace game
