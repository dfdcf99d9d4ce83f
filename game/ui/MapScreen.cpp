/*
 * Slides the world map in and out from the left and plays the move to a newly unlocked world. Show
 * and Hide share m_InTransit, which is set while a slide runs and makes Toggle ignore taps until
 * it ends. UpdateView redraws the icons and scrolls to the current world. ShowChangeWorld opens
 * the map and starts a routine that finally asks WorldsController for the change; the
 * world-changed event then hides the map.
 */
#include "game/ui/MapScreen.h"

#include "engine/core/GameObject.h"
#include "engine/routine/Wait.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "game/core/WorldsController.h"
#include "game/ui/WorldMapIcon.h"

namespace game {

void MapScreen::SetParts(Parts parts) { m_Parts = std::move(parts); }

engine::RectTransform& MapScreen::Rect() {
    if (!m_Rect.Get()) m_Rect = &engine::RectTransform::Of(GetGameObject());
    return *m_Rect;
}

void MapScreen::Start() {
    for (const auto& ref : m_Parts.Worlds)
        if (WorldMapIcon* icon = ref.Get())
            m_Subscriptions.push_back(icon->ChangeWorldClicked.Subscribe([this](WorldMapIcon* w) { OnChangeWorldClicked(w); }));
    if (WorldsController* worlds = WorldsController::Instance())
        m_Subscriptions.push_back(worlds->WorldChanged.Subscribe([this] { Hide(); }));
    if (m_Parts.StartClosed) {
        m_Parts.StartClosed = false;
        // Parks the map one own width to the left, so a 1000 unit wide map waits at x = -1000 and
        // the first Show has a way to slide. The height is kept.
        Rect().SetAnchoredPosition({-Rect().Rect().Width(), Rect().AnchoredPosition().y});
        if (auto* group = GetGameObject().GetComponent<engine::CanvasGroup>()) group->SetAlpha(0.0f);
        GetGameObject().SetActive(false);
    }
}

// Returns the look the map button should take: true for open, false for closed.
bool MapScreen::Toggle() {
    // A closing map stays active until its slide ends, so taps during that slide land here too and
    // start nothing new.
    if (GetGameObject().ActiveSelf()) {
        if (!m_InTransit) Hide();
        return false;
    }
    if (!m_InTransit) {
        Show();
        UpdateView(false);
    }
    return true;
}

void MapScreen::Show() {
    m_InTransit = true;
    engine::RectTransform& rect = Rect();
    // Ends a slide still under way; two on one rect would pull x towards different ends.
    engine::tween::KillAll(rect);
    GetGameObject().SetActive(true);
    engine::tween::AnchorMoveX(rect, 0.0f, SlideSeconds).OnComplete([this] { m_InTransit = false; });
    Fade(1.0f);
}

void MapScreen::Hide() {
    m_InTransit = true;
    engine::RectTransform& rect = Rect();
    engine::tween::KillAll(rect);
    // The object is deactivated only when the slide is over, otherwise the map would vanish before
    // moving out.
    engine::tween::AnchorMoveX(rect, -rect.Rect().Width(), SlideSeconds).OnComplete([this] {
        GetGameObject().SetActive(false);
        m_InTransit = false;
    });
    Fade(0.0f);
}

void MapScreen::Fade(float to) {
    // Beside the slide and as long, never in its way: the slide alone says
    // when the map is open or closed.
    engine::CanvasGroup* group = GetGameObject().GetComponent<engine::CanvasGroup>();
    if (!group) return;
    engine::tween::KillAll(*group);
    // Starts from the present alpha, so a fade cut off halfway turns round without a jump.
    engine::tween::Fade(*group, group->Alpha(), to, SlideSeconds, [group](float alpha) { group->SetAlpha(alpha); });
}

void MapScreen::UpdateView(bool withAnimation) {
    const WorldsController* worlds = WorldsController::Instance();
    const int lastOpen = worlds ? worlds->LastOpenWorldIndex() : 0;
    WorldMapIcon* current = nullptr;
    for (size_t i = 0; i < m_Parts.Worlds.size(); ++i) {
        WorldMapIcon* icon = m_Parts.Worlds[i].Get();
        if (!icon) continue;
        // Worlds open in list order: with a last open index of 2, icons 0, 1 and 2 are drawn open
        // and the rest closed. Without a controller only the first is.
        icon->UpdateView(lastOpen >= static_cast<int>(i), withAnimation);
        if (icon->CurrentWorld()) current = icon;
    }
    engine::ScrollRect* scroll = m_Parts.Scroll.Get();
    if (scroll && current) {
        // The scroll view only moves vertically; the centred x is implied.
        scroll->SetNormalizedPosition(engine::RectTransform::Of(current->GetGameObject()).AnchoredPosition().y /
                                      ScrollHeight);
    }
}

void MapScreen::ShowChangeWorld() {
    Show();
    // Drawn before the unlock below, so the icons first show the state the player knows;
    // DoChangeWorld opens the new one after its delay.
    UpdateView(true);
    WorldsController* worlds = WorldsController::Instance();
    if (!worlds) return;
    worlds->UnlockNextWorld(false);
    StartRoutine(DoChangeWorld(worlds->LastOpenWorldIndex()));
}

void MapScreen::OnChangeWorldClicked(WorldMapIcon* world) {
    WorldsController* worlds = WorldsController::Instance();
    // A refused change leaves the marks as they are; they are cleared only once the controller has
    // accepted the world.
    if (!world || !worlds || !worlds->ChangeWorld(world->Name())) return;
    for (const auto& ref : m_Parts.Worlds)
        if (WorldMapIcon* icon = ref.Get()) icon->HideCurrentMark();
}

engine::Routine MapScreen::DoChangeWorld(int worldIndex) {
    co_await engine::WaitSeconds(ChangeDelaySeconds);
    for (const auto& ref : m_Parts.Worlds)
        if (WorldMapIcon* icon = ref.Get()) icon->HideCurrentMark();
    const auto index = static_cast<size_t>(worldIndex);
    // The controller's index may lie outside the icons given to this screen; then the routine ends
    // here and no world is changed.
    if (worldIndex < 0 || index >= m_Parts.Worlds.size()) co_return;
    if (WorldMapIcon* icon = m_Parts.Worlds[index].Get()) {
        icon->UpdateView(true, false);
        icon->BlockClick();
    }
    // The world after the new one is redrawn as closed; the last icon has no such neighbour.
    if (index + 1 < m_Parts.Worlds.size())
        if (WorldMapIcon* icon = m_Parts.Worlds[index + 1].Get()) icon->UpdateView(false, false);
    co_await engine::WaitSeconds(MarkSeconds);
    // Looked up again because the controller or the icon may have gone during the wait.
    WorldsController* worlds = WorldsController::Instance();
    WorldMapIcon* icon = m_Parts.Worlds[index].Get();
    if (worlds && icon) worlds->ChangeWorld(icon->Name());
}

} // namespace game
