/*
 * Shows how much of the current world is done, as a bar or as a finished badge. OnLevelStarted
 * sets the resting look without animation, and ShowProgress later animates from that fill to the
 * new share. Both take the share from ProgressValue, and completion from LevelsSystem.
 * ShowProgress scales the group and the badge, so OnLevelStarted restores their scales before
 * showing them again.
 */
#include "game/ui/WorldProgress.h"

#include "engine/core/GameObject.h"
#include "engine/routine/Wait.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "game/core/GameController.h"
#include "game/core/LevelsSystem.h"
#include "game/core/WorldsController.h"
#include "game/ui/ShellSprites.h"

namespace game {

namespace {

engine::Tween FadeTo(engine::Image& image, float alpha, float seconds) {
    engine::Image* target = &image;
    return engine::tween::Fade(image, image.Alpha(), alpha, seconds, [target](float a) { target->SetAlpha(a); });
}

} // namespace

void WorldProgress::SetParts(Parts parts) { m_Parts = std::move(parts); }

void WorldProgress::Start() {
    if (GameController* controller = GameController::Instance())
        m_LevelStarted = controller->LevelStarted.Subscribe([this] { OnLevelStarted(); });
    // Both stay hidden until the first LevelStarted decides which one applies.
    if (engine::GameObject* group = m_Parts.InProgress.Get()) group->SetActive(false);
    if (engine::GameObject* badge = m_Parts.Completed.Get()) badge->SetActive(false);
}

float WorldProgress::ProgressValue() {
    LevelsSystem* levels = LevelsSystem::Instance();
    WorldsController* worlds = WorldsController::Instance();
    // Without the services or a world there is no share to tell, so the bar reads as empty.
    if (!levels || !worlds || worlds->Worlds().empty()) return 0.0f;
    const int count = worlds->CurrentData().LevelsCount;
    // An authored count of 0 would divide by zero; such a world reads as done.
    if (count <= 0) return 1.0f;
    // Level 1 reads as 0, and level 4 of 10 gives 3 / 10 = 0.3. The casts come before the
    // division, as whole numbers would give 0 for a share below 1.
    return static_cast<float>(levels->TotalLevelNumber() - 1) / static_cast<float>(count);
}

void WorldProgress::OnLevelStarted() {
    LevelsSystem* levels = LevelsSystem::Instance();
    WorldsController* worlds = WorldsController::Instance();
    engine::GameObject* group = m_Parts.InProgress.Get();
    engine::GameObject* badge = m_Parts.Completed.Get();
    if (levels && levels->WorldIsCompleted()) {
        if (badge) {
            badge->GetTransform().SetLocalScale(glm::vec3(1.0f));
            badge->SetActive(true);
        }
        if (group) group->SetActive(false);
        return;
    }
    if (const WorldsController::WorldData* next = worlds ? worlds->NextData() : nullptr) {
        if (group) {
            // The badge pop may have shrunk the group to 0, so it is made full size again.
            group->GetTransform().SetLocalScale(glm::vec3(1.0f));
            group->SetActive(true);
        }
        if (badge) badge->SetActive(false);
        if (engine::Image* fill = m_Parts.Fill.Get()) fill->SetFillAmount(ProgressValue());
        if (engine::Image* icon = m_Parts.NextWorld.Get(); icon && !next->Icon.empty())
            ShellSprites::SetSprite(*icon, next->Icon);
        return;
    }
    // With the world unfinished and no next one to show, neither the bar nor the badge appears.
    if (group) group->SetActive(false);
    if (badge) badge->SetActive(false);
}

engine::Routine WorldProgress::ShowProgress(std::function<void()> callback) {
    engine::GameObject* badge = m_Parts.Completed.Get();
    // A badge already showing means the world was finished earlier, so the animation is skipped
    // and the callback runs at once. Without a badge part the bar still fills.
    if (!badge || !badge->ActiveSelf()) {
        const float target = ProgressValue();
        // This fade is not awaited: it takes 0.5 s against a delay of 0.25 s, so the glow is still
        // rising as the bar starts to move.
        if (engine::Image* glow = m_Parts.Highlight.Get()) FadeTo(*glow, 1.0f, HighlightInSeconds);
        co_await engine::WaitSeconds(FillDelaySeconds);
        if (engine::Image* fill = m_Parts.Fill.Get()) {
            // The tween's steps go through a Ref, so an image that disappears midway is skipped
            // instead of being reached through a stale pointer.
            engine::Ref<engine::Image> bar(fill);
            co_await engine::tween::Float(
                fill->FillAmount(), target, FillSeconds,
                [bar](float v) {
                    if (engine::Image* f = bar.Get()) f->SetFillAmount(v);
                },
                fill);
        }
        if (engine::Image* glow = m_Parts.Highlight.Get()) FadeTo(*glow, 0.0f, HighlightOutSeconds);
        LevelsSystem* levels = LevelsSystem::Instance();
        // The badge is fetched again because it may have gone during the waits above.
        if (levels && levels->WorldIsCompleted() && (badge = m_Parts.Completed.Get())) {
            badge->SetActive(true);
            badge->GetTransform().SetLocalScale(glm::vec3(0.0f));
            if (engine::GameObject* group = m_Parts.InProgress.Get())
                engine::tween::Scale(group->GetTransform(), 0.0f, BadgeSeconds);
            engine::tween::Scale(badge->GetTransform(), BadgePopScale, BadgeSeconds);
            engine::tween::ShakeRotation(badge->GetTransform(), BadgeSeconds, glm::vec3(0.0f, 0.0f, 90.0f), 10, 90.0f, true);
            // The hold runs alongside the 0.5 s pop, so the badge rests at 1.25 for about 0.15 s
            // before it settles to 1.
            co_await engine::WaitSeconds(BadgeHoldSeconds);
            if ((badge = m_Parts.Completed.Get())) engine::tween::Scale(badge->GetTransform(), 1.0f, BadgeSeconds);
        }
    }
    // Reached on both paths, which WinScreen relies on: its next level starts from this callback.
    // The last fades and scalings may still be running.
    if (callback) callback();
}

} // namespace game
