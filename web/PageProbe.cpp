/*
 * Gathers the running game's state into one JSON text for the page and measures frame timing by
 * the page's clock. FrameDrawn keeps the timing fields up to date, and State reads them along with
 * the backend, the game's systems and the interface objects, afresh on each call. Positions go
 * through PageRect, which turns world corners into CSS pixels, while Uncovered casts a ray through
 * the interface to see whether a tap would arrive.
 */
#include "web/PageProbe.h"

#include "engine/backend/web/WebBackend.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiInput.h"
#include "game/bonuses/BonusPopup.h"
#include "game/core/LevelsSystem.h"
#include "game/core/WorldsController.h"
#include "game/economy/CoinsSystem.h"
#include "game/economy/UpgradeSystem.h"
#include "game/ui/UpgradeButton.h"
#include "game/ui/WinScreen.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace web {

namespace {

using Json = nlohmann::ordered_json;

// A rect of the interface as CSS pixels of the page: left, top, width, height.
Json PageRect(const engine::WebBackend& backend, engine::GameObject& object) {
    // The corners are taken as drawn pixels with y up, while the page counts CSS pixels with y
    // down. With a drawing 1600 high shown at 800 CSS pixels, scale.y is 2, and a top edge at 1500
    // lands at (1600 - 1500) / 2 = 50.
    const auto corners = engine::RectTransform::Of(object).WorldCorners();
    const glm::vec2 scale = glm::vec2(backend.DrawSize()) / backend.CssSize();
    const float drawHeight = static_cast<float>(backend.DrawSize().y);
    // Taking the extremes over all corners gives the enclosing upright box even when the rect is
    // rotated.
    float left = corners[0].x, right = corners[0].x, bottom = corners[0].y, top = corners[0].y;
    for (const glm::vec3& corner : corners) {
        left = std::min(left, corner.x);
        right = std::max(right, corner.x);
        bottom = std::min(bottom, corner.y);
        top = std::max(top, corner.y);
    }
    return Json{{"x", left / scale.x},
                {"y", (drawHeight - top) / scale.y},
                {"width", (right - left) / scale.x},
                {"height", (top - bottom) / scale.y}};
}

// Whether a tap on the object's middle reaches it (nothing covers it).
bool Uncovered(engine::GameObject& object) {
    const auto corners = engine::RectTransform::Of(object).WorldCorners();
    const glm::vec3 middle = (corners[0] + corners[2]) * 0.5f;
    const auto hits = engine::UiInput::RaycastAll(glm::vec2(middle.x, middle.y));
    if (hits.empty()) return false;
    // Only the front hit matters. Climbing its parents lets a hit on a child, such as a label,
    // count for the object itself, while a hit on something unrelated reaches the root without a
    // match.
    for (const engine::Transform* t = &hits.front().Target->GetGameObject().GetTransform(); t; t = t->Parent())
        if (&t->GetGameObject() == &object) return true;
    return false;
}

// The first active button named `name` under `root`, as a rect that says
// whether a tap reaches it; null when there is none.
Json ButtonRect(const engine::WebBackend& backend, engine::GameObject& root, const std::string& name) {
    for (engine::Button* button : root.GetComponentsInChildren<engine::Button>(true)) {
        engine::GameObject& object = button->GetGameObject();
        if (object.Name() != name || !object.ActiveInHierarchy()) continue;
        Json rect = PageRect(backend, object);
        // The ray is cast only for a button that accepts presses.
        rect["tappable"] = button->IsInteractable() && Uncovered(object);
        return rect;
    }
    // Becomes a JSON null, which State tests for with is_null.
    return nullptr;
}

const char* TrackName(game::UpgradeButton::Type type) {
    switch (type) {
    case game::UpgradeButton::Type::Speed: return "speed";
    case game::UpgradeButton::Type::Workers: return "workers";
    case game::UpgradeButton::Type::Strength: return "strength";
    }
    return "";
}

} // namespace

// A negative time marks a value not yet set. The frame that completes 1000 ms is counted in the
// window it closes, and its time starts the next: a window begun at 5000 with a frame every 20 ms
// closes at 6000 with 50. Until a window closes, State reports the previous count, at first 0.
void PageProbe::FrameDrawn(double pageMilliseconds) {
    if (m_FirstFrameMs < 0) m_FirstFrameMs = pageMilliseconds;
    if (m_SecondStartedMs < 0) m_SecondStartedMs = pageMilliseconds;
    ++m_FramesThisSecond;
    if (pageMilliseconds - m_SecondStartedMs >= 1000.0) {
        m_FramesPerSecond = m_FramesThisSecond;
        m_FramesThisSecond = 0;
        m_SecondStartedMs = pageMilliseconds;
    }
}

std::string PageProbe::State() const {
    engine::Engine& engine = m_Backend.GetEngine();
    Json state;
    state["framesDrawn"] = m_Backend.FramesDrawn();
    state["realSeconds"] = engine.GetTime().RealNow(); // how far the game has stepped
    state["held"] = m_Backend.Held();
    state["paused"] = m_Backend.Lifecycle().Paused();
    state["firstFrameMs"] = m_FirstFrameMs;
    state["framesPerSecond"] = m_FramesPerSecond;
    state["drawCalls"] = m_Backend.LastDrawCalls();
    state["drawSize"] = Json::array({m_Backend.DrawSize().x, m_Backend.DrawSize().y});
    const engine::Platform::Insets& insets = engine.GetPlatform().SafeAreaInsets();
    state["safeArea"] = Json::array({insets.Top, insets.Right, insets.Bottom, insets.Left}); // drawn pixels
    state["contextLost"] = m_Backend.ContextLost();
    state["contextsMade"] = m_Backend.ContextsMade();
    // A system without an instance leaves its key out, so a reader must expect coins, level or
    // world to be absent and not take that for zero.
    if (game::CoinsSystem* coins = game::CoinsSystem::Instance()) state["coins"] = coins->Coins();
    if (game::LevelsSystem* levels = game::LevelsSystem::Instance()) state["level"] = levels->TotalLevelNumber();
    if (game::WorldsController* worlds = game::WorldsController::Instance())
        state["world"] = worlds->CurrentWorldIndex();

    Json upgrades = Json::array();
    game::UpgradeSystem* system = game::UpgradeSystem::Instance();
    // The array is present even when it is empty, which is also the result when there is no
    // upgrade system to ask for prices.
    for (game::UpgradeButton* button : engine.FindObjectsOfType<game::UpgradeButton>(false)) {
        if (!system || !button->GetGameObject().ActiveInHierarchy()) continue;
        Json entry;
        entry["track"] = TrackName(button->GetType());
        switch (button->GetType()) {
        case game::UpgradeButton::Type::Speed: entry["price"] = system->SpeedPrice(); entry["max"] = system->SpeedMax(); break;
        case game::UpgradeButton::Type::Workers: entry["price"] = system->WorkersPrice(); entry["max"] = system->WorkersMax(); break;
        case game::UpgradeButton::Type::Strength: entry["price"] = system->StrengthPrice(); entry["max"] = system->StrengthMax(); break;
        }
        entry["canUpgrade"] = button->LastCanUpgrade();
        entry["rect"] = PageRect(m_Backend, button->GetGameObject());
        // Here this says only that nothing covers the button's middle; ButtonRect also requires
        // the button to be interactable. Whether the upgrade can be bought is reported apart, in
        // canUpgrade.
        entry["tappable"] = Uncovered(button->GetGameObject());
        upgrades.push_back(std::move(entry));
    }
    state["upgrades"] = std::move(upgrades);

    // The screens a level's end brings, and the popup that may cover them.
    state["winButton"] = nullptr;
    // Only a rect that was found is stored, so a win screen without an active Close button cannot
    // wipe out one found earlier.
    for (game::WinScreen* win : engine.FindObjectsOfType<game::WinScreen>(true))
        if (Json rect = ButtonRect(m_Backend, win->GetGameObject(), "Close"); !rect.is_null()) state["winButton"] = rect;
    // Derived from the button: a win screen counts as shown once its Close button is active, even
    // if something covers it and tappable is false.
    state["winScreen"] = !state["winButton"].is_null();
    state["popupClose"] = nullptr;
    // Closed popups are passed over; an open one whose Close button is not active yields null as
    // well.
    for (game::BonusPopup* popup : engine.FindObjectsOfType<game::BonusPopup>(true))
        if (popup->IsOpen()) state["popupClose"] = ButtonRect(m_Backend, popup->GetGameObject(), "Close");
    // The ordered JSON type keeps the keys in the order they were set above.
    return state.dump();
}

} // namespace web
