#pragma once

#include "engine/core/JsonDocument.h"
#include "engine/render/ParticleSystem.h"
#include "game/base/ContentResult.h"

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// The crew as authored in content/workers.json, as plain data: one shape
// every worker is built to (capsule body with a belt, sphere head, hard hat,
// stubby legs and arms, a hands point), the animation lengths, the
// double-speed trail, the effects, and the worker types. WorkerFactory builds
// the workers from it. The file's fields (all lengths in world units,
// colours "#RRGGBB"):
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
class WorkerCatalogue {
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

    Character Shape;
    Animation Cycles;
    Trail Streak;
    Effect SpeedUp, StrengthUp, MoneyGathering, Landing;
    Effect Spawn; // the foreman's, where each worker comes in
    std::vector<WorkerType> Types; // at least one, each name once

    // content/workers.json in `contentFolder`; the errors name the file and
    // the field.
    static ContentResult<WorkerCatalogue> Load(const std::filesystem::path& contentFolder);
    static ContentResult<WorkerCatalogue> FromJson(const engine::JsonDocument& json, const std::string& label);
};

} // namespace game
