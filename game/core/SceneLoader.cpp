/*
 * Sequences a scene change through callbacks: Load covers the screen with Show, whose callback
 * unloads the old scene and requests the new one. The engine's SceneLoaded event then brings
 * control back to OnSceneLoaded, which runs the caller's action and fades out with Hide.
 * m_LastLoadedScene ties the two halves together, as it tells which arriving scene was asked for.
 */
#include "game/core/SceneLoader.h"

#include "engine/platform/Platform.h"
#include "engine/tween/Tweens.h"

namespace game {

void SceneLoader::OnAwake() {
    m_Loaded = engine::Engine::Get().Scenes().SceneLoaded.Subscribe([this](const std::string& name) { OnSceneLoaded(name); });
}

engine::CanvasGroup& SceneLoader::SplashScreen() {
    // Resolved on first use, adding a CanvasGroup if the object has none, so callers always get a
    // valid reference.
    if (!m_SplashScreen) {
        engine::CanvasGroup* own = GetGameObject().GetComponent<engine::CanvasGroup>();
        if (!own) own = &GetGameObject().AddComponent<engine::CanvasGroup>();
        m_SplashScreen = own;
    }
    return *m_SplashScreen;
}

bool SceneLoader::CanLoad(const std::string& sceneName) const { return m_LastLoadedScene != sceneName; }

void SceneLoader::ChangeAlpha(float from, float to, std::function<void()> callback) {
    engine::CanvasGroup& splash = SplashScreen();
    engine::CanvasGroup* group = &splash;
    // A fade still running (a fade-out when a new load begins) must not
    // finish later and hide the splash in the middle of the new load.
    engine::tween::KillAll(splash);
    engine::tween::Fade(splash, from, to, 1.0f, [group](float alpha) { group->SetAlpha(alpha); })
        .OnComplete(std::move(callback));
}

void SceneLoader::Show(bool instant, std::function<void()> callback) {
    SplashScreen().SetBlocksRaycasts(true);
    GetGameObject().SetActive(true);
    if (instant) {
        // A fade still running would overwrite the full alpha set on the next line.
        engine::tween::KillAll(SplashScreen());
        SplashScreen().SetAlpha(1);
        if (callback) callback();
        return;
    }
    ChangeAlpha(0, 1, std::move(callback));
}

void SceneLoader::Hide(std::function<void()> callback) {
    SplashScreen().SetBlocksRaycasts(false);
    // The fade takes a second, so its end checks through a Ref that the object still exists before
    // deactivating it.
    engine::Ref<engine::GameObject> self(GetGameObject());
    ChangeAlpha(1, 0, [callback = std::move(callback), self] {
        if (callback) callback();
        if (self) self->SetActive(false);
    });
}

void SceneLoader::Load(const std::string& sceneName, std::function<void()> afterLoading, bool instant) {
    if (m_LastLoadedScene == sceneName) return;
    m_AfterLoadingCallback = std::move(afterLoading);
    Show(instant, [this, sceneName] {
        auto& scenes = engine::Engine::Get().Scenes();
        if (m_LastLoadedScene) scenes.UnloadAsync(*m_LastLoadedScene);
        // Recorded before the load is requested, because OnSceneLoaded ignores any scene whose
        // name differs from this one.
        m_LastLoadedScene = sceneName;
        scenes.LoadAsync(sceneName);
    });
}

void SceneLoader::OnSceneLoaded(const std::string& name) {
    if (m_LastLoadedScene != name) return; // the first scene itself, for one
    if (m_AfterLoadingCallback) {
        // Moved out and cleared before the call, so an action that itself calls Load can store a
        // new callback without it being wiped afterwards.
        std::function<void()> action = std::move(m_AfterLoadingCallback);
        m_AfterLoadingCallback = nullptr;
        action();
    }
    engine::Engine& engine = engine::Engine::Get();
    if (engine.HasPlatform()) {
        engine.GetPlatform().UnloadUnusedAssets();
        engine.GetPlatform().CollectMemory();
    }
    Hide(nullptr);
}

} // namespace game
