/*
 * Reads the stage's fixed placements, camera and light from stage.json, then one scenery file per
 * world, into a single StageLayout. Load hands each placement to ReadPlacement, which turns a
 * model array into parts through ReadModel; ReadVIP adds two checks of its own on top. Bad content
 * arrives as a ContentError, which Load catches, and the caller gets either the collected messages
 * or the finished layout.
 */
#include "game/scene/StageLayout.h"

#include "game/bonuses/VIPBonusController.h"
#include "game/base/ContentError.h"
#include "game/base/ContentReader.h"

#include <sstream>

namespace game {

namespace {

std::vector<StructureSource::PartSource> ReadModel(const ContentReader& model) {
    std::vector<StructureSource::PartSource> parts;
    const size_t count = model.ArraySize(0, 4096);
    for (size_t i = 0; i < count; ++i) parts.push_back(StructureSource::ParsePart(model.Element(i)));
    return parts;
}

// Only the position is read as a required field: without a rotation the placement keeps zero
// degrees, and without a model its part list stays empty, which suits a bare point.
StageLayout::Placement ReadPlacement(const ContentReader& node) {
    node.ExpectObject({"position", "rotation", "model"});
    StageLayout::Placement out;
    out.Position = node.Field("position").Vec3();
    if (auto rotation = node.OptionalField("rotation")) out.Rotation = rotation->Vec3();
    if (auto model = node.OptionalField("model")) out.Model = ReadModel(*model);
    return out;
}

StageLayout::Placement ReadVIP(const ContentReader& node) {
    StageLayout::Placement out = ReadPlacement(node);
    // The comparison is exact, so the authored number must give the very same float as the
    // constant, not one close to it.
    if (out.Position.x != VIPBonusController::OffStageX) {
        std::ostringstream message;
        message << "x must be " << VIPBonusController::OffStageX << ", where the VIP walks out to";
        node.Field("position").Fail(message.str());
    }
    bool bag = false;
    // Looks at the top-level parts only: a bag nested among another part's children does not
    // count. A VIP with no model has an empty list and so fails the check below too.
    for (const auto& part : out.Model) bag = bag || part.Name == VIPBonusController::BagName;
    if (!bag) node.Field("model").Fail(std::string("needs a part named \"") + VIPBonusController::BagName + "\"");
    return out;
}

} // namespace

ContentResult<StageLayout> StageLayout::Load(const std::filesystem::path& contentFolder,
                                             const std::vector<std::string>& worlds) {
    std::vector<std::string> errors;
    StageLayout layout;
    // One try covers the whole of stage.json, so its first error hides later ones: a fault in
    // Truck is reported without a fault in Sun. The scenery below is still read.
    try {
        const std::string label = ContentReader::LabelFor(contentFolder, "stage.json");
        const ContentReader::Document json = ContentReader::ParseFile(contentFolder / "stage.json", label);
        const ContentReader root(json, label);
        root.ExpectObject({"Truck", "Gate", "SpawnPoint", "SquadSpawnPoint", "SquadExitPoint", "VIP", "Camera", "Sun"});
        layout.Truck = ReadPlacement(root.Field("Truck"));
        layout.Gate = ReadPlacement(root.Field("Gate"));
        layout.SpawnPoint = ReadPlacement(root.Field("SpawnPoint"));
        layout.SquadSpawnPoint = ReadPlacement(root.Field("SquadSpawnPoint"));
        layout.SquadExitPoint = ReadPlacement(root.Field("SquadExitPoint"));
        layout.VIP = ReadVIP(root.Field("VIP"));
        const ContentReader camera = root.Field("Camera");
        camera.ExpectObject({"position", "rotation", "fieldOfView", "aim"});
        layout.Camera.Position = camera.Field("position").Vec3();
        layout.Camera.Rotation = camera.Field("rotation").Vec3();
        layout.Camera.FieldOfView = camera.Field("fieldOfView").PositiveFloat();
        if (auto aim = camera.OptionalField("aim")) layout.Camera.Aim = aim->Vec3();
        const ContentReader sun = root.Field("Sun");
        sun.ExpectObject({"rotation", "color", "intensity"});
        layout.Light.Rotation = sun.Field("rotation").Vec3();
        layout.Light.Color = sun.Field("color").Color();
        layout.Light.Intensity = sun.Field("intensity").PositiveFloat();
    } catch (const ContentError& error) {
        errors.push_back(error.what());
    }
    // Each world has its own try, so with three worlds and two bad files both are reported. A
    // world named "Forest" is read from scenery/Forest.json.
    for (const std::string& world : worlds) {
        try {
            const std::filesystem::path relative = std::filesystem::path("scenery") / (world + ".json");
            const std::string label = ContentReader::LabelFor(contentFolder, relative);
            const ContentReader::Document json = ContentReader::ParseFile(contentFolder / relative, label);
            const ContentReader root(json, label);
            root.ExpectObject({"props"});
            layout.Scenery[world] = ReadModel(root.Field("props"));
        } catch (const ContentError& error) {
            errors.push_back(error.what());
        }
    }
    // One error anywhere discards the layout, so a caller never receives a half-filled one.
    if (!errors.empty()) return ContentResult<StageLayout>::Failure(std::move(errors));
    return ContentResult<StageLayout>::Success(std::move(layout));
}

} // namespace game
