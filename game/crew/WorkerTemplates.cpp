/*
 * Reads the workers' JSON content, checks it, and builds from it the templates for whole
 * characters and the foreman who hires them. Load parses the file and passes it to FromJson, which
 * fills a fresh object section by section; a ContentError on the way becomes a Failure, so the
 * caller gets a complete set or none. BuildPrefabs then makes the shared meshes, materials and
 * controller once and stores one build function per type, which PrefabsWith joins with a worker
 * behaviour. AddForeman comes after a successful load, since it hands the finished templates to a
 * new Prorab.
 */
#include "game/crew/WorkerTemplates.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/render/Animator.h"
#include "engine/render/AnimatorController.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "game/crew/Demontajnik.h"
#include "game/crew/Prorab.h"
#include "game/base/ContentError.h"
#include "game/base/ContentReader.h"
#include "game/base/HexColor.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <sstream>

namespace game {

namespace {

// Effects nest (a puff with sparkles in it), but not without end.
constexpr int kMaxEffectDepth = 4;

// Reads a two-number array as a range. With a minimum of 0, [0.5, 1.5] passes, [-1, 2] fails on
// the minimum and [2, 1] on the order. Equal ends are allowed and give a fixed value.
glm::vec2 ReadRange(const ContentReader& node, float minimum) {
    node.ArraySize(2, 2);
    const float low = node.Element(0).Float();
    const float high = node.Element(1).Float();
    if (low < minimum || high < minimum) {
        // A stream prints the bound briefly, as 0, where std::to_string would give 0.000000.
        std::ostringstream message;
        message << "expected [min, max] of at least " << minimum;
        node.Fail(message.str());
    }
    if (low > high) node.Fail("expected [min, max] with min no larger than max");
    return {low, high};
}

// Both ends count as valid, so a colour may be fully clear or fully opaque.
float ReadFraction(const ContentReader& node) {
    const float value = node.Float();
    if (value < 0.0f || value > 1.0f) node.Fail("expected a number from 0 to 1");
    return value;
}

float ReadNonNegative(const ContentReader& node) {
    const float value = node.Float();
    if (value < 0.0f) node.Fail("expected a number of at least 0");
    return value;
}

// One limb entry describes a pair. Its "position" is the joint the limb hangs from, not the limb's
// middle, and BuildPrefabs mirrors it for the other side.
WorkerTemplates::Limb ReadLimb(const ContentReader& node) {
    node.ExpectObject({"radius", "height", "position", "color"});
    WorkerTemplates::Limb limb;
    limb.Radius = node.Field("radius").PositiveFloat();
    limb.Height = node.Field("height").PositiveFloat();
    limb.Joint = node.Field("position").Vec3();
    limb.Color = node.Field("color").Color();
    return limb;
}

// Copies the submeshes in order with `transform` worked into them, so that the object showing the
// mesh can be turned about the new origin.
std::shared_ptr<engine::Mesh> Moved(const engine::Mesh& source, const glm::mat4& transform, std::string name) {
    auto mesh = std::make_shared<engine::Mesh>(std::move(name));
    for (size_t i = 0; i < source.SubMeshCount(); ++i) mesh->AppendSubMesh(source, i, transform);
    return mesh;
}

glm::mat4 Translation(const glm::vec3& offset) { return glm::translate(glm::mat4(1.0f), offset); }

} // namespace

// What every worker of every type shares: meshes, the common materials and
// the animator controller, kept alive by the templates that use them.
struct WorkerTemplates::Assets {
    std::shared_ptr<engine::Mesh> Body; // submesh 0: the body (strength look), 1: the belt (type colour)
    std::shared_ptr<engine::Mesh> Head;
    std::shared_ptr<engine::Mesh> Hat;
    std::shared_ptr<engine::Mesh> Leg;
    std::shared_ptr<engine::Mesh> Arm;
    std::shared_ptr<engine::Material> Skin;
    std::shared_ptr<engine::Material> Legs;
    std::shared_ptr<engine::Material> Arms;
    std::shared_ptr<const engine::AnimatorController> Controller;
    // Copies of the loaded values, so the build functions need no pointer back to the
    // WorkerTemplates object, which is moved after they are made.
    Character Shape;
    Trail Streak;
    Effect SpeedUp, StrengthUp, MoneyGathering, Landing;
};

// The label names the file in error messages. A ContentError from parsing is turned into a Failure
// here, while FromJson does the same for errors in the values; other exceptions go on to the
// caller.
ContentResult<WorkerTemplates> WorkerTemplates::Load(const std::filesystem::path& contentFolder) {
    const std::string label = ContentReader::LabelFor(contentFolder, std::string(FileName));
    try {
        const Json json = ContentReader::ParseFile(contentFolder / std::string(FileName), label);
        return FromJson(json, label);
    } catch (const ContentError& error) {
        return ContentResult<WorkerTemplates>::Failure(error.what());
    }
}

// Position and duration are required; another key left out keeps the default of the particle
// settings, apart from looping, which is set below. `depth` is 0 for an effect named in "Effects"
// and grows by one for each level of children.
WorkerTemplates::Effect WorkerTemplates::ReadEffect(const ContentReader& node, int depth) {
    // The list names required and optional keys alike. A key added to the reading below has to be
    // added here too.
    node.ExpectObject({"position", "duration", "looping", "lifetime", "speed", "size", "color", "alpha", "endColor",
                       "endAlpha", "endSize", "gravity", "rate", "bursts", "shape", "radius", "angle", "maxParticles",
                       "space", "children"});
    Effect effect;
    engine::ParticleSystem::Settings& s = effect.Settings;
    effect.Position = node.Field("position").Vec3();
    // Read ahead of the bursts, whose times are checked against it.
    s.Duration = node.Field("duration").PositiveFloat();
    // Effects play when the game says so, never by themselves.
    s.Looping = false;
    // No key changes this one, whereas "looping" can override the default above.
    s.PlayOnStart = false;
    if (auto v = node.OptionalField("looping")) s.Looping = v->Bool();
    if (auto v = node.OptionalField("lifetime")) {
        const glm::vec2 r = ReadRange(*v, 0.0f);
        // ReadRange has already ruled out negative ends, so this refuses just [0, 0]. A range such
        // as [0, 2] passes, though some of its particles may live hardly at all.
        if (!(r.y > 0.0f)) v->Fail("a particle must live longer than 0 s");
        s.StartLifetime = {r.x, r.y};
    }
    if (auto v = node.OptionalField("speed")) {
        const glm::vec2 r = ReadRange(*v, 0.0f);
        s.StartSpeed = {r.x, r.y};
    }
    if (auto v = node.OptionalField("size")) {
        const glm::vec2 r = ReadRange(*v, 0.0f);
        s.StartSize = {r.x, r.y};
    }
    if (auto v = node.OptionalField("color")) s.StartColor = v->Color();
    // Has to follow "color", which replaces the whole colour, alpha included. In the other order
    // the separate alpha would be lost.
    if (auto v = node.OptionalField("alpha")) s.StartColor.a = ReadFraction(*v);
    if (auto v = node.OptionalField("endColor")) s.EndColor = v->Color();
    if (auto v = node.OptionalField("endAlpha")) {
        // With an end alpha but no end colour, the particle keeps its start colour and merely
        // fades: "alpha" 0.8 with "endAlpha" 0 goes from 0.8 to 0 in the same hue. This relies on
        // StartColor being final by now.
        if (!s.EndColor) s.EndColor = s.StartColor;
        s.EndColor->a = ReadFraction(*v);
    }
    if (auto v = node.OptionalField("endSize")) s.EndSize = ReadNonNegative(*v);
    if (auto v = node.OptionalField("gravity")) s.Gravity = v->Vec3();
    if (auto v = node.OptionalField("rate")) s.RateOverTime = ReadNonNegative(*v);
    if (auto v = node.OptionalField("bursts")) {
        const size_t count = v->ArraySize(0, 16);
        for (size_t i = 0; i < count; ++i) {
            const ContentReader burst = v->Element(i);
            burst.ExpectObject({"time", "count"});
            engine::ParticleSystem::Burst b;
            b.Time = ReadNonNegative(burst.Field("time"));
            // The end itself is excluded: in an effect of 1 s a burst at 0.99 passes and one at
            // 1.0 fails. The error is raised on the "time" field, so the message points at the
            // value to change.
            if (b.Time >= s.Duration) burst.Field("time").Fail("must lie within the effect's duration");
            b.Count = burst.Field("count").Int(0, 1000);
            s.Bursts.push_back(b);
        }
    }
    if (auto v = node.OptionalField("shape")) {
        const std::string shape = v->String();
        // The words are matched exactly, capitals included, and anything else is an error instead
        // of falling back to a default.
        if (shape == "point") s.Shape = engine::ParticleSystem::EmitterShape::Point;
        else if (shape == "sphere") s.Shape = engine::ParticleSystem::EmitterShape::Sphere;
        else if (shape == "cone") s.Shape = engine::ParticleSystem::EmitterShape::Cone;
        else v->Fail("expected \"point\", \"sphere\" or \"cone\", found \"" + shape + "\"");
    }
    if (auto v = node.OptionalField("radius")) s.Radius = ReadNonNegative(*v);
    if (auto v = node.OptionalField("angle")) {
        s.Angle = v->Float();
        if (s.Angle < 0.0f || s.Angle > 89.0f) v->Fail("expected an angle from 0 to 89 degrees");
    }
    if (auto v = node.OptionalField("maxParticles")) s.MaxParticles = v->Int(1, 10000);
    if (auto v = node.OptionalField("space")) {
        const std::string space = v->String();
        if (space == "local") s.Space = engine::ParticleSystem::SimulationSpace::Local;
        else if (space == "world") s.Space = engine::ParticleSystem::SimulationSpace::World;
        else v->Fail("expected \"local\" or \"world\", found \"" + space + "\"");
    }
    if (auto v = node.OptionalField("children")) {
        // Depths 0 to 4 may exist, so effects nest at most five levels deep. An effect at depth 4
        // may not have the "children" key at all, not even with an empty list.
        if (depth >= kMaxEffectDepth) v->Fail("effects nest too deep");
        const size_t count = v->ArraySize(0, 8);
        for (size_t i = 0; i < count; ++i) effect.Children.push_back(ReadEffect(v->Element(i), depth + 1));
    }
    return effect;
}

// Fills a local object, so a value that fails halfway leaves nothing half-read behind. The
// templates are built after the last check has passed.
ContentResult<WorkerTemplates> WorkerTemplates::FromJson(const Json& json, const std::string& label) {
    WorkerTemplates out;
    try {
        const ContentReader root(json, label);
        root.ExpectObject({"Character", "Animation", "Trail", "Effects", "Types"});

        const ContentReader character = root.Field("Character");
        character.ExpectObject({"segments", "body", "belt", "head", "hat", "legs", "arms", "hands"});
        Character& c = out.m_Character;
        // Three segments are the fewest that close a round outline. The number is shared by the
        // body, belt, head, hat and limbs, so it sets the detail of the whole character.
        c.Segments = character.Field("segments").Int(3, 64);
        const ContentReader body = character.Field("body");
        body.ExpectObject({"radius", "height", "position"});
        c.BodyRadius = body.Field("radius").PositiveFloat();
        c.BodyHeight = body.Field("height").PositiveFloat();
        c.BodyPosition = body.Field("position").Vec3();
        const ContentReader belt = character.Field("belt");
        belt.ExpectObject({"radius", "height", "position"});
        c.BeltRadius = belt.Field("radius").PositiveFloat();
        c.BeltHeight = belt.Field("height").PositiveFloat();
        c.BeltPosition = belt.Field("position").Vec3();
        const ContentReader head = character.Field("head");
        head.ExpectObject({"radius", "position", "color"});
        c.HeadRadius = head.Field("radius").PositiveFloat();
        c.HeadPosition = head.Field("position").Vec3();
        c.HeadColor = head.Field("color").Color();
        const ContentReader hat = character.Field("hat");
        hat.ExpectObject({"radius", "height", "brimRadius", "brimHeight", "position"});
        // Must be above zero for a further reason than looks: BuildPrefabs divides the hat's
        // height by it.
        c.HatRadius = hat.Field("radius").PositiveFloat();
        c.HatHeight = hat.Field("height").PositiveFloat();
        c.BrimRadius = hat.Field("brimRadius").PositiveFloat();
        c.BrimHeight = hat.Field("brimHeight").PositiveFloat();
        c.HatPosition = hat.Field("position").Vec3();
        c.Legs = ReadLimb(character.Field("legs"));
        c.Arms = ReadLimb(character.Field("arms"));
        c.Hands = character.Field("hands").Vec3();

        const ContentReader animation = root.Field("Animation");
        animation.ExpectObject({"walkSeconds", "idleSeconds", "fallSeconds"});
        out.m_Animation.WalkSeconds = animation.Field("walkSeconds").PositiveFloat();
        out.m_Animation.IdleSeconds = animation.Field("idleSeconds").PositiveFloat();
        out.m_Animation.FallSeconds = animation.Field("fallSeconds").PositiveFloat();

        const ContentReader trail = root.Field("Trail");
        trail.ExpectObject({"position", "time", "minVertexDistance", "width", "color", "alpha"});
        Trail& t = out.m_Trail;
        t.Position = trail.Field("position").Vec3();
        t.Time = trail.Field("time").PositiveFloat();
        t.MinVertexDistance = ReadNonNegative(trail.Field("minVertexDistance"));
        const ContentReader width = trail.Field("width");
        // A start and an end, not a minimum and a maximum, so ReadRange would be wrong here: the
        // trail may narrow, as with [0.4, 0], or widen.
        width.ArraySize(2, 2);
        t.StartWidth = ReadNonNegative(width.Element(0));
        t.EndWidth = ReadNonNegative(width.Element(1));
        t.StartColor = trail.Field("color").Color();
        // Both ends share one colour and differ in alpha, so the copy is made before the two
        // alphas are set.
        t.EndColor = t.StartColor;
        const ContentReader alpha = trail.Field("alpha");
        alpha.ArraySize(2, 2);
        t.StartColor.a = ReadFraction(alpha.Element(0));
        t.EndColor.a = ReadFraction(alpha.Element(1));

        const ContentReader effects = root.Field("Effects");
        effects.ExpectObject({"SpeedUp", "StrengthUp", "MoneyGathering", "Landing", "Spawn"});
        out.m_SpeedUp = ReadEffect(effects.Field("SpeedUp"), 0);
        out.m_StrengthUp = ReadEffect(effects.Field("StrengthUp"), 0);
        out.m_MoneyGathering = ReadEffect(effects.Field("MoneyGathering"), 0);
        out.m_Landing = ReadEffect(effects.Field("Landing"), 0);
        // Kept out of the shared Assets, because it belongs to the foreman's spawn point and not
        // to a worker; AddForeman builds it.
        out.m_Spawn = ReadEffect(effects.Field("Spawn"), 0);

        const ContentReader types = root.Field("Types");
        // At least one type is required, as the foreman needs a worker type to hire from.
        const size_t count = types.ArraySize(1, 32);
        for (size_t i = 0; i < count; ++i) {
            const ContentReader type = types.Element(i);
            type.ExpectObject({"name", "speedModifier", "hat", "trim", "strengthColors"});
            WorkerType w;
            w.Name = type.Field("name").String();
            // Type names end up in the names of templates and materials, so a repeat is refused.
            // The new type joins m_Types after this check and is not compared with itself.
            for (const WorkerType& earlier : out.m_Types)
                if (earlier.Name == w.Name) type.Field("name").Fail("the name \"" + w.Name + "\" is used twice");
            w.SpeedModifier = type.Field("speedModifier").PositiveFloat();
            w.Hat = type.Field("hat").Color();
            w.Trim = type.Field("trim").Color();
            const ContentReader colors = type.Field("strengthColors");
            // The lower bound of 1 matters: the build function takes the first strength look
            // without checking for an empty list.
            const size_t levels = colors.ArraySize(1, 64);
            for (size_t k = 0; k < levels; ++k) w.StrengthColors.push_back(colors.Element(k).Color());
            out.m_Types.push_back(std::move(w));
        }
    } catch (const ContentError& error) {
        return ContentResult<WorkerTemplates>::Failure(error.what());
    }
    // Done before the move. The build functions hold shared pointers and no `this`, so they still
    // work once `out` has been moved into the result.
    out.BuildPrefabs();
    return ContentResult<WorkerTemplates>::Success(std::move(out));
}

// Derives m_Characters and m_Prefabs from the values already read. It checks nothing itself and
// relies on FromJson's limits, such as positive sizes and at least one strength colour per type.
void WorkerTemplates::BuildPrefabs() {
    auto assets = std::make_shared<Assets>();
    const Character& c = m_Character;
    assets->Shape = c;
    assets->Streak = m_Trail;
    assets->SpeedUp = m_SpeedUp;
    assets->StrengthUp = m_StrengthUp;
    assets->MoneyGathering = m_MoneyGathering;
    assets->Landing = m_Landing;

    // White paint leaves the colouring to the materials, so one set of meshes serves types of any
    // colour.
    const engine::MeshPaint paint{glm::vec4(1.0f), engine::MeshPaint::SoftGradient};
    // The body's two slots: the body itself shows the strength level, the
    // belt the worker's type.
    auto bodyMesh = std::make_shared<engine::Mesh>("worker body");
    bodyMesh->AppendSubMesh(*engine::MeshPrimitives::Capsule(c.BodyRadius, c.BodyHeight, c.Segments, paint), 0,
                        glm::mat4(1.0f));
    // The index count before the belt is added, which is also the belt's first index.
    const auto bodyIndices = static_cast<uint32_t>(bodyMesh->Indices().size());
    bodyMesh->AppendSubMesh(*engine::MeshPrimitives::Cylinder(c.BeltRadius, c.BeltHeight, c.Segments, paint), 0,
                        Translation(c.BeltPosition));
    const auto allIndices = static_cast<uint32_t>(bodyMesh->Indices().size());
    // Splits the index list into two submeshes, given as start and count. If the capsule has 480
    // indices and the total is 672, the belt's range is {480, 192}. The order has to match the
    // material list given to "Body" below.
    bodyMesh->SetIndices(bodyMesh->Indices(), {{0, bodyIndices}, {bodyIndices, allIndices - bodyIndices}});
    assets->Body = bodyMesh;

    // Integer half of the segments, raised to 4 where needed: 16 segments give 8 rings, and the
    // smallest allowed count, 3, would give 1 and becomes 4.
    const int rings = std::max(4, c.Segments / 2);
    assets->Head = engine::MeshPrimitives::Sphere(c.HeadRadius, rings, c.Segments, paint);
    auto hat = std::make_shared<engine::Mesh>("worker hat");
    // Flattens or stretches a sphere to the wanted height. A radius of 0.25 and a height of 0.2
    // give a y scale of 0.8, while the width stays as it was.
    hat->AppendSubMesh(*engine::MeshPrimitives::Sphere(c.HatRadius, rings, c.Segments, paint), 0,
                       glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, c.HatHeight / c.HatRadius, 1.0f)));
    hat->AppendSubMesh(*engine::MeshPrimitives::Cylinder(c.BrimRadius, c.BrimHeight, c.Segments, paint), 0,
                       glm::mat4(1.0f));
    assets->Hat = hat;
    // Limbs hang from their joint, so turning the limb swings it from the hip or shoulder.
    assets->Leg = Moved(*engine::MeshPrimitives::Capsule(c.Legs.Radius, c.Legs.Height, c.Segments, paint),
                        Translation({0.0f, -c.Legs.Height * 0.5f, 0.0f}), "worker leg");
    // Half the height downwards, as for the leg: an arm of 0.5 moves by 0.25, so its joint lies at
    // the mesh origin.
    assets->Arm = Moved(*engine::MeshPrimitives::Capsule(c.Arms.Radius, c.Arms.Height, c.Segments, paint),
                        Translation({0.0f, -c.Arms.Height * 0.5f, 0.0f}), "worker arm");
    // The name shows the colour without its alpha; the material itself gets the full colour.
    assets->Skin = engine::Material::Create("worker skin " + HexColor::Format(glm::vec3(c.HeadColor)), c.HeadColor);
    assets->Legs = engine::Material::Create("worker legs " + HexColor::Format(glm::vec3(c.Legs.Color)), c.Legs.Color);
    assets->Arms = engine::Material::Create("worker arms " + HexColor::Format(glm::vec3(c.Arms.Color)), c.Arms.Color);

    // Idle and Walk are added with true and Fall with false, as a fall is a single event and not a
    // cycle. The controller has no transition between Idle and Walk, so that change is left to the
    // code driving the animator.
    auto controller = std::make_shared<engine::AnimatorController>("Worker");
    controller->AddState("Idle", m_Animation.IdleSeconds, true);
    controller->AddState("Walk", m_Animation.WalkSeconds, true);
    controller->AddState("Fall", m_Animation.FallSeconds, false);
    controller->AddFloat("Speed", 1.0f);
    controller->AddTrigger("Fall");
    controller->AddAnyStateTransition("Fall", "Fall");
    // Ties playback speed to the "Speed" value, which starts at 1, the pace of the loaded cycle
    // lengths.
    controller->SetSpeedParameter("Speed");
    controller->SetDefaultState("Idle");
    assets->Controller = controller;

    // Emptied first so that the list matches m_Types entry for entry: PrefabsWith pairs the two by
    // index, and leftovers would put names on the wrong characters.
    m_Characters.clear();
    for (const WorkerType& type : m_Types) {
        // The part of a character that depends on its type. The build function shares it, so
        // workers of one type use the same material objects.
        struct Look {
            std::shared_ptr<engine::Material> Hat, Trim;
            std::vector<std::shared_ptr<engine::Material>> Strength;
            float SpeedModifier = 1.0f;
        };
        auto look = std::make_shared<Look>();
        look->Hat = engine::Material::Create(type.Name + " hat", type.Hat);
        look->Trim = engine::Material::Create(type.Name + " trim", type.Trim);
        // Strength looks keep the file's order, weakest index first in the list, and are named
        // from 1: index 0 is "body 1".
        for (size_t k = 0; k < type.StrengthColors.size(); ++k)
            look->Strength.push_back(
                engine::Material::Create(type.Name + " body " + std::to_string(k + 1), type.StrengthColors[k]));
        look->SpeedModifier = type.SpeedModifier;

        // Called for each character that is built. It captures the two shared pointers by value,
        // which keeps the meshes and materials alive as long as a copy of the function exists.
        m_Characters.push_back([assets, look](engine::GameObject& root) {
            engine::Engine& engine = root.GetEngine();
            engine::Transform& rt = root.GetTransform();
            const Character& shape = assets->Shape;
            // Makes one child object of the root with a mesh and its materials. The returned
            // renderer matters for the body alone, which the rig needs; the other calls drop it.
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
            // Two materials for the two submeshes: the first strength look on the body and the
            // type's trim on the belt.
            engine::MeshRenderer& body = part("Body", assets->Body, {look->Strength.front(), look->Trim}, shape.BodyPosition);
            part("Head", assets->Head, {assets->Skin}, shape.HeadPosition);
            part("Hat", assets->Hat, {look->Hat}, shape.HatPosition);
            // Negates x and leaves y and z, so a joint at (0.1, 0.4, 0) also gives one at (-0.1,
            // 0.4, 0). The joint is mirrored and not the mesh, which both sides share.
            const glm::vec3 mirror(-1.0f, 1.0f, 1.0f);
            part("LegRight", assets->Leg, {assets->Legs}, shape.Legs.Joint);
            part("LegLeft", assets->Leg, {assets->Legs}, shape.Legs.Joint * mirror);
            part("ArmRight", assets->Arm, {assets->Arms}, shape.Arms.Joint);
            part("ArmLeft", assets->Arm, {assets->Arms}, shape.Arms.Joint * mirror);
            // A bare point without a renderer, passed to the worker through the rig.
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
            // Off from the start; the worker gets the object in its rig and can switch the trail
            // on from there.
            trailObject.SetActive(false);

            // Gathers what the worker behaviour needs to reach in the finished character. Its
            // pointers do not own anything: they refer to the root's animator and to child
            // objects, and last no longer than these.
            Demontajnik::Rig rig;
            rig.Hands = &hands.GetTransform();
            rig.Animator = &animator;
            rig.SpeedUpFX = &speedUp;
            rig.StrengthUpFX = &strengthUp;
            rig.DoubleSpeedTrail = &trailObject;
            rig.MoneyGatheringFX = &money;
            rig.LandingFX = &landing;
            // The full list of looks goes along with the body's renderer, so the look can be
            // changed later without creating materials.
            rig.BodyMaterials = look->Strength;
            rig.Body = &body;
            rig.SpeedModifier = look->SpeedModifier;
            return rig;
        });
    }
    // The default set, with the plain worker behaviour. It has to come after the loop, because
    // PrefabsWith reads m_Characters.
    m_Prefabs = PrefabsWith([](engine::GameObject& root) -> Demontajnik& { return root.AddComponent<Demontajnik>(); },
                            "Worker ");
}

// Makes one template per type, in the file's order, with the behaviour that `addWorker` supplies.
// The meshes and materials are shared with the default templates.
std::vector<engine::Template> WorkerTemplates::PrefabsWith(const AddWorker& addWorker,
                                                           const std::string& namePrefix) const {
    std::vector<engine::Template> prefabs;
    // Names come from one list and build functions from the other, so the loop stops at the
    // shorter. After BuildPrefabs both have the same length.
    for (size_t i = 0; i < m_Types.size() && i < m_Characters.size(); ++i) {
        engine::Template prefab;
        prefab.Name = namePrefix + m_Types[i].Name;
        // Holds its own copies of the build function and `addWorker`, so the template does not
        // depend on this object staying alive.
        prefab.Build = [character = m_Characters[i], addWorker](engine::GameObject& root) {
            const Demontajnik::Rig rig = character(root);
            // The behaviour joins a root that already has its parts, and receives the rig straight
            // afterwards. Its rig is therefore not yet set while it is being added.
            addWorker(root).SetRig(rig);
        };
        prefabs.push_back(std::move(prefab));
    }
    return prefabs;
}

// Builds an effect and, by calling itself, the effects nested in it, then returns the outermost
// system. For loaded effects the depth limit in ReadEffect bounds the recursion.
engine::ParticleSystem& WorkerTemplates::BuildEffect(engine::Engine& engine, const Effect& effect,
                                                     const std::string& name, engine::Transform& parent) {
    engine::GameObject& object = engine.CreateObject(name, &parent);
    object.GetTransform().SetLocalPosition(effect.Position);
    auto& system = object.AddComponent<engine::ParticleSystem>(effect.Settings);
    // The child's parent is this effect's object and not `parent`, so nested positions add up.
    // "SpawnFX" gets children "SpawnFX 1", "SpawnFX 2" and so on.
    for (size_t i = 0; i < effect.Children.size(); ++i)
        BuildEffect(engine, effect.Children[i], name + " " + std::to_string(i + 1), object.GetTransform());
    return system;
}

// Creates the foreman on an object of its own and gives it the worker templates, the stage and the
// spawn effect. These are set after the component is added, so they are not there yet while it is
// being added.
Prorab& WorkerTemplates::AddForeman(engine::Engine& engine, engine::Transform& truck, engine::Transform& gate,
                                    engine::Transform& spawn) const {
    engine::GameObject& object = engine.CreateObject("Prorab");
    Prorab& foreman = object.AddComponent<Prorab>();
    foreman.SetPrefabs(m_Prefabs);
    foreman.SetStage(truck, gate, spawn);
    engine::ParticleSystem& fx = BuildEffect(engine, m_Spawn, "SpawnFX", object.GetTransform());
    // Replaces the local position BuildEffect has set, since the effect belongs at the spawn point
    // and not at the foreman. A spawn at (2, 0, 5) with an offset of (0, 0.5, 0) puts it at (2,
    // 0.5, 5). The offset is added as it is, without the spawn's rotation, and the sum is taken
    // once, so the effect does not follow a spawn point that moves later.
    fx.GetTransform().SetPosition(spawn.Position() + m_Spawn.Position);
    foreman.SetSpawnFX(&fx);
    return foreman;
}

} // namespace game
