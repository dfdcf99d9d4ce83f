/*
 * Keeps builders by name and runs them to make scenes, each with a fresh id. LoadFirst builds at
 * once, while LoadAsync and UnloadAsync only queue a request stamped with the current frame.
 * Update later carries out the queue in order and raises the matching signal after each load or
 * unload.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

namespace {
const std::string kNoName;
}

void SceneManager::Register(const std::string& name, Builder builder) { m_Builders[name] = std::move(builder); }

SceneId SceneManager::Build(const std::string& name) {
    const SceneId id = m_NextId++;
    // Listed before its builder runs, so IsLoaded and NameOf already know the scene during the
    // build.
    m_Loaded.push_back({id, name});
    // Saved and put back so that a build started inside another leaves the outer scene's id in
    // place.
    const SceneId previous = m_Building;
    m_Building = id;
    m_Engine.BeginDeferredLifecycle();
    // Throws for an unknown name, so callers check Has first.
    m_Builders.at(name)(m_Engine);
    m_Engine.EndDeferredLifecycle();
    m_Building = previous;
    return id;
}

SceneId SceneManager::LoadFirst(const std::string& name) {
    if (!Has(name)) {
        Log::Error("no scene named '", name, "' is registered");
        return -1;
    }
    // The first scene is active before it is built, so what its objects
    // create while waking stays with it.
    m_Active = m_NextId;
    // Build takes this same id, as it reads m_NextId before raising it.
    m_First = m_NextId;
    Build(name);
    m_SceneLoaded.Raise(name);
    return m_First;
}

bool SceneManager::LoadAsync(const std::string& name) {
    if (!Has(name)) {
        Log::Error("no scene named '", name, "' is registered");
        return false;
    }
    m_Requests.push_back({true, name, m_Engine.GetTime().FrameCount()});
    return true;
}

bool SceneManager::UnloadAsync(const std::string& name) {
    if (!IsLoaded(name)) return false;
    m_Requests.push_back({false, name, m_Engine.GetTime().FrameCount()});
    return true;
}

bool SceneManager::IsLoaded(const std::string& name) const {
    return std::any_of(m_Loaded.begin(), m_Loaded.end(), [&](const Scene& s) { return s.Name == name; });
}

std::vector<std::string> SceneManager::LoadedNames() const {
    std::vector<std::string> names;
    for (const auto& scene : m_Loaded) names.push_back(scene.Name);
    return names;
}

const std::string& SceneManager::NameOf(SceneId id) const {
    for (const auto& scene : m_Loaded)
        if (scene.Id == id) return scene.Name;
    // A reference is returned, so the empty name must outlive the call.
    return kNoName;
}

void SceneManager::Update(uint64_t frame) {
    // Only requests from earlier frames; new ones made while we run wait.
    size_t ready = 0;
    while (ready < m_Requests.size() && m_Requests[ready].Frame < frame) ++ready;
    if (ready == 0) return;
    // Moved out of the queue before any runs, because builders and signal handlers may add
    // requests and reallocate it. A request made in frame 5 is taken by Update(6) at the earliest.
    std::vector<Request> now(m_Requests.begin(), m_Requests.begin() + static_cast<std::ptrdiff_t>(ready));
    m_Requests.erase(m_Requests.begin(), m_Requests.begin() + static_cast<std::ptrdiff_t>(ready));
    for (const Request& request : now) {
        if (request.Load) {
            Build(request.Name);
            m_SceneLoaded.Raise(request.Name);
            continue;
        }
        auto it = std::find_if(m_Loaded.begin(), m_Loaded.end(), [&](const Scene& s) { return s.Name == request.Name; });
        // The scene may be gone by now, for instance when its unload was requested twice.
        if (it == m_Loaded.end() || it->Id == m_First) continue; // the first scene stays
        const SceneId id = it->Id;
        // The id is copied first because erasing invalidates the iterator; IsLoaded no longer
        // counts this scene while its objects go.
        m_Loaded.erase(it);
        m_Engine.UnloadScene(id);
        m_SceneUnloaded.Raise(request.Name);
    }
}

} // namespace engine
