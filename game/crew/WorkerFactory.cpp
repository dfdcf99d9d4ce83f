/*
 * Turns a worker catalogue into templates that build whole characters when they are used. The
 * constructor makes the meshes, the common materials and the animator controller once, puts them
 * in one shared Assets block beside copies of the catalogue values, and stores a build function
 * per worker type. PrefabsWith wraps those functions into templates: the character is built first,
 * then a worker behaviour is added and handed its rig. The build functions own their data through
 * shared pointers, so a template stays usable after the factory and the catalogue are gone.
 */
#include "game/crew/WorkerFactory.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/render/Animator.h"
#include "engine/render/AnimatorController.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "game/base/HexColor.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace game {

namespace {

// Bakes `transform` into a copy of the source's submeshes, keeping their order. The object that
// shows the mesh then has its own transform free for placing and turning.
std::shared_ptr<engine::Mesh> Moved(const engine::Mesh& source, const glm::mat4& transform, std::string name) {
    auto mesh = std::make_shared<engine::Mesh>(std::move(name));
    for (size_t i = 0; i < source.SubMeshCount(); ++i) mesh->AppendSubMesh(source, i, transform);
    return mesh;
}

glm::mat4 Translation(const glm::vec3& offset) { return glm::translate(glm::mat4(1.0f), offset); }

} // namespace

// What every worker of every type shares: meshes, the common materials and
// the animator controller, kept alive by the templates that use them.
struct WorkerFactory::Assets {
    std::shared_ptr<engine::Mesh> Body; // submesh 0: the body (strength look), 1: the belt (type colour)
    std::shared_ptr<engine::Mesh> Head;
    std::shared_ptr<engine::Mesh> Hat;
    std::shared_ptr<engine::Mesh> Leg;
    std::shared_ptr<engine::Mesh> Arm;
    std::shared_ptr<engine::Material> Skin;
    std::shared_ptr<engine::Material> Legs;
    std::shared_ptr<engine::Material> Arms;
    std::shared_ptr<const engine::AnimatorController> Controller;
    // Copied from the catalogue by value: the build functions read these long after the
    // constructor's reference may have ended.
    WorkerCatalogue::Character Shape;
    WorkerCatalogue::Trail Streak;
    WorkerCatalogue::Effect SpeedUp, StrengthUp, MoneyGathering, Landing;
};

// The steps build on one another: shared assets first, then the types' build functions that
// capture them, and last the default templates, which PrefabsWith makes from the filled
// m_Characters.
WorkerFactory::WorkerFactory(const WorkerCatalogue& catalogue) {
    auto assets = std::make_shared<Assets>();
    const WorkerCatalogue::Character& c = catalogue.Shape;
    assets->Shape = c;
    assets->Streak = catalogue.Streak;
    assets->SpeedUp = catalogue.SpeedUp;
    assets->StrengthUp = catalogue.StrengthUp;
    assets->MoneyGathering = catalogue.MoneyGathering;
    assets->Landing = catalogue.Landing;

    // The parts are painted white and get their colours from materials, which lets types of
    // different colours share one set of meshes.
    const engine::MeshPaint paint{glm::vec4(1.0f), engine::MeshPaint::SoftGradient};
    // The body's two slots: the body itself shows the strength level, the
    // belt the worker's type.
    auto bodyMesh = std::make_shared<engine::Mesh>("worker body");
    bodyMesh->AppendSubMesh(*engine::MeshPrimitives::Capsule(c.BodyRadius, c.BodyHeight, c.Segments, paint), 0,
                        glm::mat4(1.0f));
    // Taken between the two appends, this count marks where the capsule's indices end and the
    // belt's begin.
    const auto bodyIndices = static_cast<uint32_t>(bodyMesh->Indices().size());
    bodyMesh->AppendSubMesh(*engine::MeshPrimitives::Cylinder(c.BeltRadius, c.BeltHeight, c.Segments, paint), 0,
                        Translation(c.BeltPosition));
    const auto allIndices = static_cast<uint32_t>(bodyMesh->Indices().size());
    // Ranges are start and count, not start and end. With 600 indices for the capsule and 240 for
    // the belt, allIndices is 840 and the ranges are {0, 600} and {600, 240}.
    bodyMesh->SetIndices(bodyMesh->Indices(), {{0, bodyIndices}, {bodyIndices, allIndices - bodyIndices}});
    assets->Body = bodyMesh;

    // Half as many rings as segments, but at least 4: 24 segments give 12 rings, while 6 segments
    // would give 3 and are raised to 4.
    const int rings = std::max(4, c.Segments / 2);
    assets->Head = engine::MeshPrimitives::Sphere(c.HeadRadius, rings, c.Segments, paint);
    auto hat = std::make_shared<engine::Mesh>("worker hat");
    // The dome is a sphere scaled in height alone. A radius of 0.3 and a height of 0.15 scale y by
    // 0.5, so its top lies 0.15 above the centre. HatRadius divides here, so it must not be zero.
    hat->AppendSubMesh(*engine::MeshPrimitives::Sphere(c.HatRadius, rings, c.Segments, paint), 0,
                       glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, c.HatHeight / c.HatRadius, 1.0f)));
    hat->AppendSubMesh(*engine::MeshPrimitives::Cylinder(c.BrimRadius, c.BrimHeight, c.Segments, paint), 0,
                       glm::mat4(1.0f));
    assets->Hat = hat;
    // Limbs hang from their joint, so turning the limb swings it from the hip or shoulder.
    assets->Leg = Moved(*engine::MeshPrimitives::Capsule(c.Legs.Radius, c.Legs.Height, c.Segments, paint),
                        Translation({0.0f, -c.Legs.Height * 0.5f, 0.0f}), "worker leg");
    // An arm 0.6 high is moved down by 0.3, half its height, which brings its upper end to the
    // mesh origin.
    assets->Arm = Moved(*engine::MeshPrimitives::Capsule(c.Arms.Radius, c.Arms.Height, c.Segments, paint),
                        Translation({0.0f, -c.Arms.Height * 0.5f, 0.0f}), "worker arm");
    assets->Skin = engine::Material::Create("worker skin " + HexColor::Format(glm::vec3(c.HeadColor)), c.HeadColor);
    assets->Legs = engine::Material::Create("worker legs " + HexColor::Format(glm::vec3(c.Legs.Color)), c.Legs.Color);
    assets->Arms = engine::Material::Create("worker arms " + HexColor::Format(glm::vec3(c.Arms.Color)), c.Arms.Color);

    // Nothing here leads from Idle to Walk or back, or out of Fall, so whoever holds the animator
    // has to change those states. "Fall" names both a state and the trigger that enters it from
    // any state.
    auto controller = std::make_shared<engine::AnimatorController>("Worker");
    controller->AddState("Idle", catalogue.Cycles.IdleSeconds, true);
    controller->AddState("Walk", catalogue.Cycles.WalkSeconds, true);
    controller->AddState("Fall", catalogue.Cycles.FallSeconds, false);
    controller->AddFloat("Speed", 1.0f);
    controller->AddTrigger("Fall");
    controller->AddAnyStateTransition("Fall", "Fall");
    controller->SetSpeedParameter("Speed");
    controller->SetDefaultState("Idle");
    assets->Controller = controller;

    for (const WorkerCatalogue::WorkerType& type : catalogue.Types) {
        // What differs between types. It is held by a shared pointer, so all workers of a type use
        // the same materials.
        struct Look {
            std::shared_ptr<engine::Material> Hat, Trim;
            std::vector<std::shared_ptr<engine::Material>> Strength;
            float SpeedModifier = 1.0f;
        };
        auto look = std::make_shared<Look>();
        look->Hat = engine::Material::Create(type.Name + " hat", type.Hat);
        look->Trim = engine::Material::Create(type.Name + " trim", type.Trim);
        // Material names count from 1 while the list counts from 0: StrengthColors[0] becomes
        // "body 1".
        for (size_t k = 0; k < type.StrengthColors.size(); ++k)
            look->Strength.push_back(
                engine::Material::Create(type.Name + " body " + std::to_string(k + 1), type.StrengthColors[k]));
        look->SpeedModifier = type.SpeedModifier;

        // Runs once for each character built, and makes just objects and components; meshes and
        // materials come from the two captured pointers.
        m_Characters.push_back({type.Name, [assets, look](engine::GameObject& root) {
            engine::Engine& engine = root.GetEngine();
            engine::Transform& rt = root.GetTransform();
            const WorkerCatalogue::Character& shape = assets->Shape;
            auto part = [&](const char* name, const std::shared_ptr<engine::Mesh>& mesh,
                            std::vector<std::shared_ptr<engine::Material>> materials,
                            const glm::vec3& position) -> engine::MeshRenderer& {
                engine::GameObject& object = engine.CreateObject(name, &rt);
                object.GetTransform().SetLocalPosition(position);
                auto& renderer = object.AddComponent<engine::MeshRenderer>();
                renderer.SetMesh(mesh);
                renderer.SetMaterials(std::move(materials));
                return renderer;
            };
            auto& animator = root.AddComponent<engine::Animator>(assets->Controller);
            // Materials go in submesh order, strength look before trim. The first strength look is
            // the starting one, so a type needs at least one strength colour.
            engine::MeshRenderer& body = part("Body", assets->Body, {look->Strength.front(), look->Trim}, shape.BodyPosition);
            part("Head", assets->Head, {assets->Skin}, shape.HeadPosition);
            part("Hat", assets->Hat, {look->Hat}, shape.HatPosition);
            // Flips x alone: a right joint at (0.2, 0.5, 0) gives a left one at (-0.2, 0.5, 0).
            // The catalogue therefore holds one joint for each pair of limbs.
            const glm::vec3 mirror(-1.0f, 1.0f, 1.0f);
            part("LegRight", assets->Leg, {assets->Legs}, shape.Legs.Joint);
            part("LegLeft", assets->Leg, {assets->Legs}, shape.Legs.Joint * mirror);
            part("ArmRight", assets->Arm, {assets->Arms}, shape.Arms.Joint);
            part("ArmLeft", assets->Arm, {assets->Arms}, shape.Arms.Joint * mirror);
            engine::GameObject& hands = engine.CreateObject("Hands", &rt);
            hands.GetTransform().SetLocalPosition(shape.Hands);

            engine::ParticleSystem& speedUp = BuildEffect(engine, assets->SpeedUp, "SpeedUpFX", rt);
            engine::ParticleSystem& strengthUp = BuildEffect(engine, assets->StrengthUp, "StrengthUpFX", rt);
            engine::ParticleSystem& money = BuildEffect(engine, assets->MoneyGathering, "MoneyGatheringFX", rt);
            engine::ParticleSystem& landing = BuildEffect(engine, assets->Landing, "LandingFX", rt);

            engine::GameObject& trailObject = engine.CreateObject("DoubleSpeedTrail", &rt);
            trailObject.GetTransform().SetLocalPosition(assets->Streak.Position);
            auto& trail = trailObject.AddComponent<engine::TrailRenderer>();
            trail.SetTime(assets->Streak.Time);
            trail.SetMinVertexDistance(assets->Streak.MinVertexDistance);
            trail.SetWidth(assets->Streak.StartWidth, assets->Streak.EndWidth);
            trail.SetColor(assets->Streak.StartColor, assets->Streak.EndColor);
            // The trail starts switched off. The rig receives the whole object, not the renderer,
            // so the worker can turn it on.
            trailObject.SetActive(false);

            // The rig's pointers lead to objects and components under this root, so they are good
            // for as long as those live.
            Demontajnik::Rig rig;
            rig.Hands = &hands.GetTransform();
            rig.Animator = &animator;
            rig.SpeedUpFX = &speedUp;
            rig.StrengthUpFX = &strengthUp;
            rig.DoubleSpeedTrail = &trailObject;
            rig.MoneyGatheringFX = &money;
            rig.LandingFX = &landing;
            rig.BodyMaterials = look->Strength;
            rig.Body = &body;
            rig.SpeedModifier = look->SpeedModifier;
            return rig;
        }});
    }
    m_Prefabs = PrefabsWith([](engine::GameObject& root) -> Demontajnik& { return root.AddComponent<Demontajnik>(); },
                            "Worker ");
}

// Each call makes new templates around the same build functions, so another behaviour costs no new
// meshes or materials.
std::vector<engine::Template> WorkerFactory::PrefabsWith(const AddWorker& addWorker,
                                                         const std::string& namePrefix) const {
    std::vector<engine::Template> prefabs;
    for (const Character& character : m_Characters) {
        engine::Template prefab;
        prefab.Name = namePrefix + character.TypeName;
        prefab.Build = [build = character.Build, addWorker](engine::GameObject& root) {
            // The character has to exist before the behaviour can get its rig. The behaviour is
            // added before SetRig runs, so nothing it does while being added can count on the rig.
            const Demontajnik::Rig rig = build(root);
            addWorker(root).SetRig(rig);
        };
        prefabs.push_back(std::move(prefab));
    }
    return prefabs;
}

engine::ParticleSystem& WorkerFactory::BuildEffect(engine::Engine& engine, const WorkerCatalogue::Effect& effect,
                                                   const std::string& name, engine::Transform& parent) {
    engine::GameObject& object = engine.CreateObject(name, &parent);
    object.GetTransform().SetLocalPosition(effect.Position);
    auto& system = object.AddComponent<engine::ParticleSystem>(effect.Settings);
    // Children hang under this effect's own object, so their positions are relative to it. Names
    // grow with the nesting: the second child of "LandingFX 1" is "LandingFX 1 2".
    for (size_t i = 0; i < effect.Children.size(); ++i)
        BuildEffect(engine, effect.Children[i], name + " " + std::to_string(i + 1), object.GetTransform());
    return system;
}

} // namespace game
