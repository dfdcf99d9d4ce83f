#pragma once

#include "engine/event/Event.h"
#include "engine/ui/CanvasGroup.h"
#include "game/base/Singleton.h"

#include <functional>
#include <optional>
#include <string>

namespace game {

// Swaps world scenes behind a full-screen splash: cover the screen (at once
// or with a 1 s fade), unload the old world, load the new one on top of the
// first scene, run the caller's action, tidy memory, fade the splash out.
class SceneLoader final : public Singleton<SceneLoader> {
public:
    // Ignored (and its action never runs) for the world loaded last.
    void Load(const std::string& sceneName, std::function<void()> afterLoading, bool instant);
    bool CanLoad(const std::string& sceneName) const;

    engine::CanvasGroup& SplashScreen();
    // Authored splash group; when none is set, the one on the loader's object.
    void SetSplashScreen(engine::CanvasGroup* splash) { m_SplashScreen = splash; }

    const std::optional<std::string>& LastLoadedScene() const { return m_LastLoadedScene; }

protected:
    void OnAwake() override;

private:
    void ChangeAlpha(float from, float to, std::function<void()> callback);
    void Show(bool instant, std::function<void()> callback);
    void Hide(std::function<void()> callback);
    void OnSceneLoaded(const std::string& name);

    engine::Ref<engine::CanvasGroup> m_SplashScreen;
    std::function<void()> m_AfterLoadingCallback;
    std::optional<std::string> m_LastLoadedScene;
    engine::Subscription m_Loaded;
};

} // namespace game
