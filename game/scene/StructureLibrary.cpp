/*
 * Loads the world list and every structure it names, then answers lookups by world name or
 * structure id. Load works in two passes: the first reads and checks each source with its baked
 * file and collects errors, and the second makes templates only if there were none. One builder
 * serves all structures, so equal meshes and colours are shared across levels as well as within
 * them. Later lookups read the finished lists and touch no files.
 */
#include "game/scene/StructureLibrary.h"

#include "game/scene/BakedStructure.h"
#include "game/base/ContentError.h"
#include "game/base/ContentReader.h"
#include "game/scene/StructureBuilder.h"
#include "game/scene/StructureSource.h"

#include <optional>

namespace game {

StructureLibrary::StructureLibrary() : m_Builder(std::make_shared<StructureBuilder>()) {}

ContentResult<StructureLibrary> StructureLibrary::Load(const std::filesystem::path& contentFolder) {
    std::vector<std::string> errors;
    const std::string worldsLabel = ContentReader::LabelFor(contentFolder, "worlds.json");

    std::vector<WorldInfo> worlds;
    try {
        worlds = WorldInfo::ListFromJson(ContentReader::ParseFile(contentFolder / "worlds.json", worldsLabel), worldsLabel);
    } catch (const ContentError& e) {
        // Without the world list there are no ids to check, so this error returns at once instead
        // of joining the collected ones.
        return ContentResult<StructureLibrary>::Failure(e.what());
    }

    // Each structure once, however many worlds list it; every problem is
    // collected so one run of the game shows them all.
    struct Loaded {
        StructureSource Source;
        BakedStructure Baked;
    };
    std::map<std::string, std::optional<Loaded>, std::less<>> loaded;
    for (size_t w = 0; w < worlds.size(); ++w) {
        for (size_t l = 0; l < worlds[w].Levels.size(); ++l) {
            const std::string& id = worlds[w].Levels[l];
            // Tests whether the id was tried, not whether it loaded. The next line adds an empty
            // entry before any check, so a broken structure listed by two worlds is reported once,
            // at the first place that lists it.
            if (loaded.count(id)) continue;
            std::optional<Loaded>& entry = loaded[id];
            const std::filesystem::path folder = contentFolder / "structures";
            const std::string sourceLabel = ContentReader::LabelFor(contentFolder, "structures/" + id + ".json");
            const std::string bakedName = BakedStructure::FileNameFor(id);
            const std::string bakedLabel = ContentReader::LabelFor(contentFolder, "structures/" + bakedName);
            std::error_code ignored;
            if (!std::filesystem::is_regular_file(folder / (id + ".json"), ignored)) {
                // The exception object is built only for its formatted text and never thrown, so
                // the loop carries on. The location uses zero-based indexes: the third level of
                // the first world reads Worlds[0].Levels[2].
                errors.push_back(ContentError(worldsLabel,
                                              "Worlds[" + std::to_string(w) + "].Levels[" + std::to_string(l) + "]",
                                              "no structure \"" + id + "\" (" + sourceLabel + " does not exist)")
                                     .what());
                continue;
            }
            try {
                StructureSource source = StructureSource::Load(folder / (id + ".json"), sourceLabel);
                // Tested separately so that a structure that was never baked gets advice on what
                // to run instead of a file error.
                if (!std::filesystem::is_regular_file(folder / bakedName, ignored))
                    throw ContentError(sourceLabel, "",
                                       "not baked (no " + bakedName + "); run the level baker (tools/level_baker)");
                BakedStructure baked = BakedStructure::Load(folder / bakedName, bakedLabel);
                // Must pass before the pair is stored, because StructureBuilder::Baked relies on
                // part indexes that fit this source.
                baked.CheckAgainst(source, bakedLabel);
                entry = Loaded{std::move(source), std::move(baked)};
            } catch (const ContentError& e) {
                errors.push_back(e.what());
            }
        }
    }
    // Past this line every entry in `loaded` holds a value, since each path that leaves one empty
    // also adds an error. The loop below dereferences them on that basis.
    if (!errors.empty()) return ContentResult<StructureLibrary>::Failure(std::move(errors));

    StructureLibrary library;
    library.m_Worlds = std::move(worlds);
    for (auto& [id, entry] : loaded) {
        StructureInfo info;
        info.Id = id;
        info.Name = entry->Source.Name;
        info.Position = entry->Source.Position;
        info.IsBig = entry->Source.IsBig;
        info.PartCount = entry->Source.Parts.size();
        info.PieceCount = entry->Baked.Pieces.size();
        info.Bounds = entry->Source.Bounds();
        // The template takes its own copy of what it needs, so the loaded sources can be dropped
        // when this function ends.
        info.Prefab = library.m_Builder->Baked(entry->Source, entry->Baked);
        library.m_Structures.emplace(id, std::move(info));
    }
    return ContentResult<StructureLibrary>::Success(std::move(library));
}

// Returns a pointer into the library's own list, or null for an unknown name. It must not be used
// after the library is gone. If two worlds share a name, the first one wins.
const WorldInfo* StructureLibrary::FindWorld(std::string_view name) const {
    for (const WorldInfo& world : m_Worlds)
        if (world.Name == name) return &world;
    return nullptr;
}

std::vector<std::string> StructureLibrary::StructureIds() const {
    std::vector<std::string> ids;
    for (const auto& [id, info] : m_Structures) ids.push_back(id);
    return ids;
}

const StructureLibrary::StructureInfo* StructureLibrary::FindStructure(std::string_view id) const {
    auto it = m_Structures.find(id);
    return it == m_Structures.end() ? nullptr : &it->second;
}

const engine::Template* StructureLibrary::FindTemplate(std::string_view id) const {
    const StructureInfo* info = FindStructure(id);
    return info ? &info->Prefab : nullptr;
}

// Keeps the order of the world's level list, including repeats. Ids the library does not know are
// left out, so for a world from elsewhere the result can be shorter than Levels and the positions
// may not match. For this library's own worlds, Load has made sure that each id is found.
std::vector<engine::Template> StructureLibrary::LevelTemplates(const WorldInfo& world) const {
    std::vector<engine::Template> levels;
    for (const std::string& id : world.Levels)
        if (const engine::Template* prefab = FindTemplate(id)) levels.push_back(*prefab);
    return levels;
}

// Counts distinct meshes across all structures, because they were resolved through the same
// builder.
size_t StructureLibrary::MeshCount() const { return m_Builder->MeshCount(); }
size_t StructureLibrary::MaterialCount() const { return m_Builder->MaterialCount(); }

} // namespace game
