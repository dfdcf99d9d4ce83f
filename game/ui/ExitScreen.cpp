/*
 * Connects the exit question's buttons, the back key and the level-passed event to handlers that
 * show or hide the content object or quit the app. Start makes these connections and OnDestroy
 * takes them down. SetParts has to come before Start, which looks at the buttons only once.
 */
#include "game/ui/ExitScreen.h"

#include "engine/platform/Platform.h"
#include "game/core/GameController.h"
#include "game/services/BackAction.h"
#include "game/services/MappingController.h"

namespace game {

void ExitScreen::SetParts(Parts parts) { m_Parts = std::move(parts); }

void ExitScreen::Start() {
    if (engine::Button* exit = m_Parts.ExitButton.Get()) m_ExitListener = exit->OnClick.Subscribe([this] { Exit(); });
    if (engine::Button* cancel = m_Parts.CancelButton.Get())
        m_CancelListener = cancel->OnClick.Subscribe([this] { Cancel(); });
    if (engine::Button* clear = m_Parts.ClearProgress.Get())
        m_ClearListener = clear->OnClick.Subscribe([this] { Clear(); });
    // The back key is registered as a pair of object and method; OnDestroy binds the same pair
    // again to name the entry it removes, so the two must stay alike.
    if (MappingController* mapping = MappingController::Instance())
        mapping->RegisterBackMapping(BackAction::Bind(*this, &ExitScreen::Toggle));
    if (GameController* controller = GameController::Instance())
        m_LevelPassed = controller->LevelPassed.Subscribe([this] { Hide(); });
}

void ExitScreen::OnDestroy() {
    m_ExitListener.Unsubscribe();
    m_CancelListener.Unsubscribe();
    m_ClearListener.Unsubscribe();
    // Only ask services that are still there: at shutdown they may go first.
    if (MappingController* mapping = MappingController::Instance())
        mapping->UnregisterBackMapping(BackAction::Bind(*this, &ExitScreen::Toggle));
    if (GameController::Instance()) m_LevelPassed.Unsubscribe();
}

bool ExitScreen::IsShown() const {
    // Reads the content's own flag, the same one Toggle and Hide write, so there is no second copy
    // of the state to keep in step. Without content it counts as hidden.
    const engine::GameObject* content = m_Parts.Content.Get();
    return content && content->ActiveSelf();
}

void ExitScreen::Toggle() {
    if (engine::GameObject* content = m_Parts.Content.Get()) content->SetActive(!content->ActiveSelf());
}

void ExitScreen::Hide() {
    if (engine::GameObject* content = m_Parts.Content.Get()) content->SetActive(false);
}

void ExitScreen::Cancel() { Hide(); }

void ExitScreen::Exit() { engine::Platform::Current().Quit(); }

void ExitScreen::Clear() {}

} // namespace game
