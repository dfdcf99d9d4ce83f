/*
 * Turns the authored crew file into a WorkerCatalogue, checking each value as it is read. Load
 * parses the file and hands the document to FromJson, which walks the sections in turn and fills
 * one local catalogue through the small Read helpers. A bad value raises a ContentError from
 * whatever depth it sits at. Both functions turn that into a Failure result, so a caller gets
 * either a complete catalogue or a message, not a half-filled one.
 */
#include "game/base/WorkerCatalogue.h"

#include "game/base/ContentError.h"
#include "game/base/ContentReader.h"

#include <sstream>

namespace game {

namespace {

// Effects nest (a puff with sparkles in it), but not without end.
constexpr int kMaxEffectDepth = 4;

// Reads a two-element [min, max] array. Equal ends are allowed, so [2, 2] gives a fixed value,
// while [3, 2] with a minimum of 0 passes the first test and fails the second.
glm::vec2 ReadRange(const ContentReader& node, float minimum) {
    node.ArraySize(2, 2);
    const float low = node.Element(0).Float();
    const float high = node.Element(1).Float();
    if (low < minimum || high < minimum) {
        // A stream prints the minimum in short form, 0 rather than the 0.000000 that
        // std::to_string would give.
        std::ostringstream message;
        message << "expected [min, max] of at least " << minimum;
        node.Fail(message.str());
    }
    if (low > high) node.Fail("expected [min, max] with min no larger than max");
    return {low, high};
}

// Both ends are allowed: 0 and 1 pass, 1.01 fails.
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

// The body and the belt: {radius, height, position}.
void ReadRound(const ContentReader& node, float& radius, float& height, glm::vec3& position) {
    // The results go out through references because Character keeps body and belt as flat fields,
    // not as a nested struct like Limb.
    node.ExpectObject({"radius", "height", "position"});
    radius = node.Field("radius").PositiveFloat();
    height = node.Field("height").PositiveFloat();
    position = node.Field("position").Vec3();
}

WorkerCatalogue::Limb ReadLimb(const ContentReader& node) {
    node.ExpectObject({"radius", "height", "position", "color"});
    WorkerCatalogue::Limb limb;
    limb.Radius = node.Field("radius").PositiveFloat();
    limb.Height = node.Field("height").PositiveFloat();
    limb.Joint = node.Field("position").Vec3();
    limb.Color = node.Field("color").Color();
    return limb;
}

// Reads one effect and, through itself, its children; depth is 0 for an effect named directly
// under Effects and grows by one a level. Optional fields that are absent keep the defaults of
// Settings, apart from the two flags set below. The order of the reads matters: duration comes
// before bursts, and the start colour before the end colour.
WorkerCatalogue::Effect ReadEffect(const ContentReader& node, int depth) {
    // Optional keys are listed along with the required ones, so a new field has to be named here
    // as well as read below.
    node.ExpectObject({"position", "duration", "looping", "lifetime", "speed", "size", "color", "alpha", "endColor",
                       "endAlpha", "endSize", "gravity", "rate", "bursts", "shape", "radius", "angle", "maxParticles",
                       "space", "children"});
    WorkerCatalogue::Effect effect;
    engine::ParticleSystem::Settings& s = effect.Settings;
    effect.Position = node.Field("position").Vec3();
    s.Duration = node.Field("duration").PositiveFloat();
    // Effects play when the game says so, never by themselves.
    s.Looping = false;
    s.PlayOnStart = false;
    if (auto v = node.OptionalField("looping")) s.Looping = v->Bool();
    if (auto v = node.OptionalField("lifetime")) {
        const glm::vec2 r = ReadRange(*v, 0.0f);
        // ReadRange already refuses negatives, so this catches [0, 0]. A range such as [0, 0.5] is
        // accepted, as only the upper end has to be above zero.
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
    // Has to follow color, whose assignment replaces the whole vector, alpha included.
    if (auto v = node.OptionalField("alpha")) s.StartColor.a = ReadFraction(*v);
    if (auto v = node.OptionalField("endColor")) s.EndColor = v->Color();
    if (auto v = node.OptionalField("endAlpha")) {
        // With endAlpha but no endColor, the particle fades without changing hue: the end colour
        // starts as a copy of the start colour. That needs color and alpha to be read already. For
        // example, a red color with alpha 0.8 and endAlpha 0 ends as red at alpha 0.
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
            // Uses the duration read above. With a duration of 2, a burst at 1.9 passes and one at
            // 2 is refused, since the end itself is excluded.
            if (b.Time >= s.Duration) burst.Field("time").Fail("must lie within the effect's duration");
            b.Count = burst.Field("count").Int(0, 1000);
            s.Bursts.push_back(b);
        }
    }
    if (auto v = node.OptionalField("shape")) {
        const std::string shape = v->String();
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
        // The children of an effect at depth 3 are read at depth 4, the deepest allowed. An effect
        // at depth 4 may not have the key at all, even with an empty array, because this test
        // comes before the size is read.
        if (depth >= kMaxEffectDepth) v->Fail("effects nest too deep");
        const size_t count = v->ArraySize(0, 8);
        for (size_t i = 0; i < count; ++i) effect.Children.push_back(ReadEffect(v->Element(i), depth + 1));
    }
    return effect;
}

} // namespace

// The label is made once and used for both steps, so parse errors and field errors name the file
// alike. The catch here serves ParseFile; FromJson catches its own errors and returns them as a
// result.
ContentResult<WorkerCatalogue> WorkerCatalogue::Load(const std::filesystem::path& contentFolder) {
    const std::string label = ContentReader::LabelFor(contentFolder, std::string(FileName));
    try {
        const ContentReader::Document json = ContentReader::ParseFile(contentFolder / std::string(FileName), label);
        return FromJson(json, label);
    } catch (const ContentError& error) {
        return ContentResult<WorkerCatalogue>::Failure(error.what());
    }
}

// Sections and their fields are required here; optional ones exist only inside effects. Everything
// is read into a local that is dropped when a ContentError cuts the reading short.
ContentResult<WorkerCatalogue> WorkerCatalogue::FromJson(const engine::JsonDocument& json, const std::string& label) {
    WorkerCatalogue out;
    try {
        const ContentReader root(json, label);
        root.ExpectObject({"Character", "Animation", "Trail", "Effects", "Types"});

        const ContentReader character = root.Field("Character");
        character.ExpectObject({"segments", "body", "belt", "head", "hat", "legs", "arms", "hands"});
        Character& c = out.Shape;
        c.Segments = character.Field("segments").Int(3, 64);
        ReadRound(character.Field("body"), c.BodyRadius, c.BodyHeight, c.BodyPosition);
        ReadRound(character.Field("belt"), c.BeltRadius, c.BeltHeight, c.BeltPosition);
        const ContentReader head = character.Field("head");
        head.ExpectObject({"radius", "position", "color"});
        c.HeadRadius = head.Field("radius").PositiveFloat();
        c.HeadPosition = head.Field("position").Vec3();
        c.HeadColor = head.Field("color").Color();
        const ContentReader hat = character.Field("hat");
        hat.ExpectObject({"radius", "height", "brimRadius", "brimHeight", "position"});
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
        out.Cycles.WalkSeconds = animation.Field("walkSeconds").PositiveFloat();
        out.Cycles.IdleSeconds = animation.Field("idleSeconds").PositiveFloat();
        out.Cycles.FallSeconds = animation.Field("fallSeconds").PositiveFloat();

        const ContentReader trail = root.Field("Trail");
        trail.ExpectObject({"position", "time", "minVertexDistance", "width", "color", "alpha"});
        Trail& t = out.Streak;
        t.Position = trail.Field("position").Vec3();
        t.Time = trail.Field("time").PositiveFloat();
        t.MinVertexDistance = ReadNonNegative(trail.Field("minVertexDistance"));
        const ContentReader width = trail.Field("width");
        width.ArraySize(2, 2);
        // The two widths are start and end, not a range, so they are read one by one: ReadRange
        // would refuse a trail that narrows, such as [0.2, 0].
        t.StartWidth = ReadNonNegative(width.Element(0));
        t.EndWidth = ReadNonNegative(width.Element(1));
        t.StartColor = trail.Field("color").Color();
        // Both ends share one hue and differ only in alpha. With alpha [0.8, 0] the streak starts
        // at 0.8 and fades to nothing in the same colour.
        t.EndColor = t.StartColor;
        const ContentReader alpha = trail.Field("alpha");
        alpha.ArraySize(2, 2);
        t.StartColor.a = ReadFraction(alpha.Element(0));
        t.EndColor.a = ReadFraction(alpha.Element(1));

        const ContentReader effects = root.Field("Effects");
        effects.ExpectObject({"SpeedUp", "StrengthUp", "MoneyGathering", "Landing", "Spawn"});
        out.SpeedUp = ReadEffect(effects.Field("SpeedUp"), 0);
        out.StrengthUp = ReadEffect(effects.Field("StrengthUp"), 0);
        out.MoneyGathering = ReadEffect(effects.Field("MoneyGathering"), 0);
        out.Landing = ReadEffect(effects.Field("Landing"), 0);
        out.Spawn = ReadEffect(effects.Field("Spawn"), 0);

        const ContentReader types = root.Field("Types");
        // The lower bound of 1 is what keeps Types from being empty after a successful load.
        const size_t count = types.ArraySize(1, 32);
        for (size_t i = 0; i < count; ++i) {
            const ContentReader type = types.Element(i);
            type.ExpectObject({"name", "speedModifier", "hat", "trim", "strengthColors"});
            WorkerType w;
            w.Name = type.Field("name").String();
            // The type being read joins out.Types only at the end of its pass, so it is compared
            // with the earlier ones and not with itself.
            for (const WorkerType& earlier : out.Types)
                if (earlier.Name == w.Name) type.Field("name").Fail("the name \"" + w.Name + "\" is used twice");
            w.SpeedModifier = type.Field("speedModifier").PositiveFloat();
            w.Hat = type.Field("hat").Color();
            w.Trim = type.Field("trim").Color();
            const ContentReader colors = type.Field("strengthColors");
            const size_t levels = colors.ArraySize(1, 64);
            // Index k holds the colour of strength level k + 1, so the authored order must be
            // kept.
            for (size_t k = 0; k < levels; ++k) w.StrengthColors.push_back(colors.Element(k).Color());
            out.Types.push_back(std::move(w));
        }
    } catch (const ContentError& error) {
        return ContentResult<WorkerCatalogue>::Failure(error.what());
    }
    return ContentResult<WorkerCatalogue>::Success(std::move(out));
}

} // namespace game
