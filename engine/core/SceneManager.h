#pragma once

#include "engine/event/Event.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {

class Engine;
using SceneId = int;

// Named scene builders, and the scenes loaded from them. The first scene is
// loaded at once and stays for the whole run; others are loaded on top of it
// and unloaded asynchronously: a request completes on a later frame and then
// raises SceneLoaded / SceneUnloaded with the scene's name.
class SceneManager {
public:
    using Builder = std::function<void(Engine&)>;

    explicit SceneManager(Engine& engine) : m_Engine(engine) {}

    void Register(const std::string& name, Builder builder);
    bool Has(const std::string& name) const { return m_Builders.count(name) != 0; }

    // Builds the scene now and makes it the active one (new objects go there).
    SceneId LoadFirst(const std::string& name);
    // Additive; completes on the next frame. Returns false for an unknown name.
    bool LoadAsync(const std::string& name);
    // Destroys the scene's objects on the next frame. False when not loaded.
    bool UnloadAsync(const std::string& name);

    bool IsLoaded(const std::string& name) const;
    std::vector<std::string> LoadedNames() const;
    SceneId ActiveScene() const { return m_Active; }
    SceneId FirstScene() const { return m_First; }
    SceneId Building() const { return m_Building; }
    const std::string& NameOf(SceneId id) const;

    Event<const std::string&> SceneLoaded{m_SceneLoaded};
    Event<const std::string&> SceneUnloaded{m_SceneUnloaded};

    // The frame's first phase: finishes requests made on earlier frames.
    void Update(uint64_t frame);

private:
    Signal<const std::string&> m_SceneLoaded;
    Signal<const std::string&> m_SceneUnloaded;

    struct Scene {
        SceneId Id;
        std::string Name;
    };
    struct Request {
        bool Load;
        std::string Name;
        uint64_t Frame;
    };

    SceneId Build(const std::string& name);

    Engine& m_Engine;
    std::map<std::string, Builder> m_Builders;
    std::vector<Scene> m_Loaded;
    std::vector<Request> m_Requests;
    SceneId m_NextId = 1;
    SceneId m_Active = 0;
    SceneId m_First = 0;
    SceneId m_Building = -1;
};

} // namespace engine
