#pragma once

#include "engine/core/Template.h"
#include "engine/render/ParticleSystem.h"
#include "game/crew/Demontajnik.h"
#include "game/base/ContentResult.h"

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Engine;
class GameObject;
class Transform;
} // namespace engine

namespace game {

class ContentReader;
class Prorab;

// The crew as authored in content/workers.json: one worker template per
// worker type, built from primitives (capsule body with a belt, sphere head,
// hard hat, stubby legs and arms, a hands point), with its animator, its
// effects and its double-speed trail; and the foreman's spawn effect. The
// file's fields (all lengths in world units, colours "#RRGGBB"):
//
//   Character  {segments, body {radius, height, position}, belt {radius,
//              height, position (body space)}, head {radius, position, color},
//              hat {radius, height, brimRadius, brimHeight, position},
//              legs / arms {radius, height, position (the right one's joint;
//              the left mirrors it), color}, hands [x, y, z]}
//   Animation  {walkSeconds, idleSeconds, fallSeconds}: one cycle at speed 1
//   Trail      {position, time, minVertexDistance, width [start, end],
//              color, alpha [start, end]}
//   Effects    {SpeedUp, StrengthUp, MoneyGathering, Landing, Spawn}: each a particle
//              effect {position, duration, looping?, lifetime?, speed?,
//              size? ([min, max]), color?, alpha?, endColor?, endAlpha?,
//              endSize?, gravity?, rate?, bursts? [{time, count}], shape?
//              ("point", "sphere", "cone"), radius?, angle?, maxParticles?,
//              space? ("local", "world"), children? [effects]}
//   Types      [{name, speedModifier, hat, trim, strengthColors [one a
//              strength level, from level 1]}]
class WorkerTemplates {
public:
    using Json = nlohmann::ordered_json;

    static constexpr std::string_view FileName = "workers.json";

    struct Effect {
        glm::vec3 Position{0.0f};
        engine::ParticleSystem::Settings Settings;
        std::vector<Effect> Children;
    };
    struct Limb {
        float Radius = 0.05f;
        float Height = 0.25f;
        glm::vec3 Joint{0.0f}; // the right limb's hip or shoulder; it hangs below
        glm::vec4 Color{1.0f};
    };
    struct Character {
        int Segments = 12;
        float BodyRadius = 0.18f, BodyHeight = 0.5f;
        glm::vec3 BodyPosition{0.0f};
        float BeltRadius = 0.185f, BeltHeight = 0.06f;
        glm::vec3 BeltPosition{0.0f};
        float HeadRadius = 0.14f;
        glm::vec3 HeadPosition{0.0f};
        glm::vec4 HeadColor{1.0f};
        float HatRadius = 0.15f, HatHeight = 0.1f, BrimRadius = 0.19f, BrimHeight = 0.03f;
        glm::vec3 HatPosition{0.0f};
        Limb Legs, Arms;
        glm::vec3 Hands{0.0f};
    };
    struct Animation {
        float WalkSeconds = 0.6f, IdleSeconds = 1.6f, FallSeconds = 0.7f;
    };
    struct Trail {
        glm::vec3 Position{0.0f};
        float Time = 0.3f;
        float MinVertexDistance = 0.05f;
        float StartWidth = 0.2f, EndWidth = 0.0f;
        glm::vec4 StartColor{1.0f}, EndColor{1.0f, 1.0f, 1.0f, 0.0f};
    };
    struct WorkerType {
        std::string Name;
        float SpeedModifier = 1.0f;
        glm::vec4 Hat{1.0f};
        glm::vec4 Trim{1.0f};
        std::vector<glm::vec4> StrengthColors; // body colour per strength level, from level 1
    };

    // content/workers.json in `contentFolder`; the errors name the file and
    // the field.
    static ContentResult<WorkerTemplates> Load(const std::filesystem::path& contentFolder);
    static ContentResult<WorkerTemplates> FromJson(const Json& json, const std::string& label);

    const std::vector<WorkerType>& Types() const { return m_Types; }
    const Character& Body() const { return m_Character; }
    const Effect& SpawnEffect() const { return m_Spawn; }
    // One per type, in the file's order.
    const std::vector<engine::Template>& Prefabs() const { return m_Prefabs; }

    // Adds the worker behaviour (Demontajnik or a worker built on it) to a
    // built character's root; the character's rig is then set on it.
    using AddWorker = std::function<Demontajnik&(engine::GameObject& root)>;
    // The same worker types, one per type in the file's order, with another
    // worker behaviour (the bonus squad's); named `namePrefix` + the type.
    std::vector<engine::Template> PrefabsWith(const AddWorker& addWorker, const std::string& namePrefix) const;

    // Adds the foreman, with these worker templates and the spawn effect at
    // the spawn point, to the scene being built.
    Prorab& AddForeman(engine::Engine& engine, engine::Transform& truck, engine::Transform& gate,
                       engine::Transform& spawn) const;

    // Creates `effect` as a child of `parent`, with its child effects.
    static engine::ParticleSystem& BuildEffect(engine::Engine& engine, const Effect& effect, const std::string& name,
                                               engine::Transform& parent);

private:
    struct Assets;

    WorkerTemplates() = default;
    static Effect ReadEffect(const ContentReader& node, int depth);
    void BuildPrefabs();

    Character m_Character;
    Animation m_Animation;
    Trail m_Trail;
    Effect m_SpeedUp, m_StrengthUp, m_MoneyGathering, m_Landing, m_Spawn;
    std::vector<WorkerType> m_Types;
    std::vector<engine::Template> m_Prefabs;
    // Builds one type's character under a root and gives its rig.
    std::vector<std::function<Demontajnik::Rig(engine::GameObject&)>> m_Characters;
};

} // namespace game
