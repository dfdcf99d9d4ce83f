/*
 * Plays a burst of particles over a structure when LevelsSystem reports it completed. Build makes
 * the object with one particle system per confetti colour plus one for sparks, and keeps each
 * one's unfitted settings beside it. Start subscribes to the event; the handler measures the
 * current level's meshes into a world box and passes it to Celebrate, which moves the object to
 * the roof, fits copies of the settings to the box and restarts the systems.
 */
#include "game/ui/StructureCelebration.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/core/LevelsSystem.h"
#include "game/structure/DestroyedObject.h"
#include "game/services/AudioSystem.h"

#include <algorithm>

namespace game {

namespace {

using Settings = engine::ParticleSystem::Settings;

// Festive colours that read on every world's ground: gold, coral, sky, leaf, white.
constexpr glm::vec4 ConfettiColors[] = {{1.00f, 0.80f, 0.20f, 1.0f},
                                        {0.93f, 0.36f, 0.36f, 1.0f},
                                        {0.33f, 0.64f, 0.93f, 1.0f},
                                        {0.42f, 0.80f, 0.38f, 1.0f},
                                        {1.00f, 1.00f, 1.00f, 1.0f}};

// Three waves a second apart by thirds: the first the biggest.
Settings Confetti(glm::vec4 color) {
    Settings s;
    s.Duration = 0.8f;
    s.Looping = false;
    s.StartLifetime = {0.7f, 1.0f};
    s.StartSpeed = {3.0f, 6.5f};
    s.StartSize = {0.22f, 0.34f};
    s.StartColor = color;
    // The same colour with zero alpha, so a piece fades out without shifting in hue.
    s.EndColor = glm::vec4(glm::vec3(color), 0.0f);
    s.EndSize = 0.8f;
    s.Gravity = {0.0f, -7.0f, 0.0f};
    // 26 pieces for each of the five colours, 130 in all.
    s.Bursts = {{0.0f, 12}, {0.3f, 8}, {0.6f, 6}};
    s.Shape = engine::ParticleSystem::EmitterShape::Cone;
    s.Angle = 55.0f;
    s.Radius = 1.0f;
    s.Space = engine::ParticleSystem::SimulationSpace::World;
    return s;
}

Settings Sparks() {
    Settings s;
    s.Duration = 0.6f;
    s.Looping = false;
    s.StartLifetime = {0.35f, 0.6f};
    s.StartSpeed = {5.0f, 9.0f};
    s.StartSize = {0.14f, 0.22f};
    s.StartColor = {1.0f, 0.93f, 0.55f, 1.0f};
    s.EndColor = glm::vec4(1.0f, 0.62f, 0.15f, 0.0f);
    s.EndSize = 0.3f;
    s.Gravity = {0.0f, -4.0f, 0.0f};
    s.Bursts = {{0.0f, 40}, {0.45f, 24}};
    s.Shape = engine::ParticleSystem::EmitterShape::Sphere;
    s.Radius = 0.5f;
    s.Space = engine::ParticleSystem::SimulationSpace::World;
    return s;
}

} // namespace

StructureCelebration& StructureCelebration::Build(engine::Engine& engine) {
    engine::GameObject& root = engine.CreateObject("StructureCelebration");
    auto& celebration = root.AddComponent<StructureCelebration>();
    auto add = [&](const char* name, Settings settings) {
        engine::GameObject& child = engine.CreateObject(name, &root.GetTransform());
        // Both lists grow together, since Celebrate pairs them by index.
        celebration.m_Systems.emplace_back(&child.AddComponent<engine::ParticleSystem>(settings));
        celebration.m_Looks.push_back(settings);
    };
    for (const glm::vec4& color : ConfettiColors) add("Confetti", Confetti(color));
    add("Sparks", Sparks());
    return celebration;
}

void StructureCelebration::Start() {
    // With no LevelsSystem at this point nothing is subscribed, and only direct calls to Celebrate
    // play anything.
    if (LevelsSystem* levels = LevelsSystem::Instance())
        m_Completed = levels->StructureCompleted.Subscribe([this] { OnStructureCompleted(); });
}

void StructureCelebration::OnStructureCompleted() {
    LevelsSystem* levels = LevelsSystem::Instance();
    DestroyedObject* structure = levels ? levels->CurrentLevelInstance() : nullptr;
    if (!structure) return;
    engine::Aabb bounds = engine::Aabb::Empty();
    for (const engine::MeshRenderer* renderer : structure->GetGameObject().GetComponentsInChildren<engine::MeshRenderer>())
        bounds.Encapsulate(renderer->WorldBounds());
    // A structure with no renderers still gets a box, 2 units a side around its position.
    if (bounds.IsEmpty()) bounds = engine::Aabb::FromCenterSize(structure->GetTransform().Position(), glm::vec3(2.0f));
    Celebrate(bounds);
}

void StructureCelebration::Celebrate(const engine::Aabb& structure) {
    // From the roof, over the whole footprint, rising about as high again as
    // the structure stands (with a floor for the low ones).
    const glm::vec3 size = structure.Size();
    const glm::vec3 top(structure.Center().x, structure.Max.y, structure.Center().z);
    GetTransform().SetPosition(top);
    // Just under half the longer side: a 4 by 6 footprint gives 2.7, and sides under about 1.33
    // get the floor of 0.6.
    const float footprint = std::max(0.6f, 0.45f * std::max(size.x, size.z));
    // A height of 3 leaves the speeds as they are; 2.4 or lower gives 0.8, and 5.4 or higher gives
    // 1.8.
    const float lift = std::clamp(size.y / 3.0f, 0.8f, 1.8f);
    for (size_t i = 0; i < m_Systems.size(); ++i) {
        engine::ParticleSystem* system = m_Systems[i].Get();
        if (!system) continue;
        // A copy, so fitting starts from the original look each time and the scaling never builds
        // up over several structures.
        Settings s = m_Looks[i];
        s.Radius = s.Shape == engine::ParticleSystem::EmitterShape::Cone ? footprint : footprint * 0.5f;
        s.StartSpeed = {s.StartSpeed.Min * lift, s.StartSpeed.Max * lift};
        system->SetSettings(s);
        system->Stop(false, true);
        system->Play(false);
    }
    if (AudioSystem* audio = AudioSystem::Instance()) audio->PlayCelebrate();
}

} // namespace game
