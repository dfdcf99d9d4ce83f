/*
 * Reads and writes the baked file of a structure and checks it against its source. FromJson and
 * ToJson use the same keys, so a field added to one must be added to the other. Loading does not
 * compare the data with the source: CheckAgainst is a separate call, to be made before a piece's
 * part number is used as an index.
 */
#include "game/scene/BakedStructure.h"

#include "game/base/ContentError.h"
#include "game/base/ContentReader.h"
#include "game/scene/ContentWriter.h"
#include "game/scene/StructureSource.h"

#include <vector>

namespace game {

namespace {
constexpr const char* RunTheBaker = "run the level baker (tools/level_baker) to bake it again";
}

BakedStructure BakedStructure::Load(const std::filesystem::path& path, const std::string& label) {
    return FromJson(ContentReader::ParseFile(path, label), label);
}

BakedStructure BakedStructure::FromJson(const engine::JsonDocument& json, const std::string& label) {
    const ContentReader root(json, label);
    root.ExpectObject({"source", "sourceHash", "pieces"});
    BakedStructure out;
    out.Source = root.Field("source").String();
    out.SourceHash = root.Field("sourceHash").String();
    const ContentReader pieces = root.Field("pieces");
    const size_t count = pieces.ArraySize(1);
    for (size_t i = 0; i < count; ++i) {
        const ContentReader piece = pieces.Element(i);
        piece.ExpectObject({"part", "name", "ScaleInHands", "LocalPosition", "TargetPosition", "LocalRotation",
                            "LocalScale"});
        BakedPiece p;
        p.Part = piece.Field("part").Int(0, 1 << 20);
        p.Name = piece.Field("name").String();
        p.ScaleInHands = piece.Field("ScaleInHands").PositiveFloat();
        p.LocalPosition = piece.Field("LocalPosition").Vec3();
        p.TargetPosition = piece.Field("TargetPosition").Vec3();
        p.LocalRotation = piece.Field("LocalRotation").Quat();
        p.LocalScale = piece.Field("LocalScale").PositiveVec3();
        out.Pieces.push_back(std::move(p));
    }
    return out;
}

BakedStructure::Json BakedStructure::ToJson() const {
    // The array keeps the order of Pieces, which is the taking order, so sorting it here would
    // change the structure's play. The ordered Json type writes the keys in the order they are set
    // below.
    Json pieces = Json::array();
    for (const BakedPiece& p : Pieces) {
        Json piece = Json::object();
        piece["part"] = p.Part;
        piece["name"] = p.Name;
        piece["ScaleInHands"] = ContentWriter::Number(p.ScaleInHands);
        piece["LocalPosition"] = ContentWriter::Vec3(p.LocalPosition);
        piece["TargetPosition"] = ContentWriter::Vec3(p.TargetPosition);
        piece["LocalRotation"] = ContentWriter::Quat(p.LocalRotation);
        piece["LocalScale"] = ContentWriter::Vec3(p.LocalScale);
        pieces.push_back(std::move(piece));
    }
    Json json = Json::object();
    json["source"] = Source;
    json["sourceHash"] = SourceHash;
    json["pieces"] = std::move(pieces);
    return json;
}

void BakedStructure::CheckAgainst(const StructureSource& source, const std::string& label) const {
    // Goes first because part numbers mean something only for the source they were baked from;
    // with another source the checks below would report misleading errors.
    if (SourceHash != source.Hash)
        throw ContentError(label, "", "stale: baked from an older " + source.Id + ".json; " + RunTheBaker);
    std::vector<bool> listed(source.Parts.size(), false);
    for (size_t i = 0; i < Pieces.size(); ++i) {
        const BakedPiece& piece = Pieces[i];
        const std::string field = "pieces[" + std::to_string(i) + "]";
        // A negative number becomes a huge unsigned one here, so the range check below rejects it
        // too.
        const auto part = static_cast<size_t>(piece.Part);
        // Must stay ahead of the other checks, which use `part` as an index.
        if (part >= source.Parts.size())
            throw ContentError(label, field + ".part", "no part " + std::to_string(part) + " in " + source.Id + ".json; " + RunTheBaker);
        if (!source.IsPiece(part))
            throw ContentError(label, field + ".part", "part " + std::to_string(part) + " is tagged IgnorePiece; " + RunTheBaker);
        if (listed[part]) throw ContentError(label, field + ".part", "part " + std::to_string(part) + " is listed twice; " + RunTheBaker);
        if (piece.Name != source.Parts[part].Name)
            throw ContentError(label, field + ".name", "part " + std::to_string(part) + " is \"" + source.Parts[part].Name + "\"; " + RunTheBaker);
        listed[part] = true;
    }
    // The first loop proved each entry to be a distinct, real piece; this one finds pieces no
    // entry named. With parts 0, 1 and 2, where 1 is tagged IgnorePiece, the list 2, 0 passes and
    // the list 2 alone fails on part 0.
    for (size_t part = 0; part < source.Parts.size(); ++part)
        if (source.IsPiece(part) && !listed[part])
            throw ContentError(label, "pieces", "part " + std::to_string(part) + " (\"" + source.Parts[part].Name + "\") is missing; " + RunTheBaker);
}

} // namespace game
