// content_gen: writes content/structures/<id>.json from each world's recipes
// (MeadowRecipes, DesertRecipes, NorthRecipes), coloured from that world's
// palette in content/worlds.json. The output is committed; after changing a
// recipe, run this and then the level baker.
//
//   content_gen [--content DIR] [--check]
//
// Pieces that would hang in the air while the crew builds become one piece
// with what holds them (Settler).
//
// --check writes nothing and exits 1 when a committed source differs from
// what the recipes make. Exit 2: bad arguments or unreadable worlds.json.

#include "DesertRecipes.h"
#include "MeadowRecipes.h"
#include "NorthRecipes.h"
#include "Settler.h"

#include "game/base/ContentError.h"
#include "game/base/ContentReader.h"
#include "game/scene/ContentWriter.h"
#include "game/scene/StructureSource.h"
#include "game/base/WorldInfo.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

namespace {

// The piece counts a level should have: enough to be worth building, few
// enough to finish.
constexpr size_t FewestParts = 40;
constexpr size_t MostParts = 400;

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return in ? text.str() : std::string();
}

// The recipe book of a world, by the world's name.
std::optional<std::vector<game::StructureSource>> RecipesFor(const game::WorldInfo& world) {
    if (world.Name == "Meadow") return content_gen::MeadowRecipes::All(world.Colors);
    if (world.Name == "Desert") return content_gen::DesertRecipes::All(world.Colors);
    if (world.Name == "North") return content_gen::NorthRecipes::All(world.Colors);
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv) {
    std::filesystem::path content = PIECEWORK_CONTENT_DIR;
    bool check = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--check") {
            check = true;
        } else if (arg == "--content" && i + 1 < argc) {
            content = argv[++i];
        } else {
            std::cerr << "usage: content_gen [--content DIR] [--check]\n";
            return 2;
        }
    }

    std::vector<game::WorldInfo> worlds;
    const std::string worldsLabel = game::ContentReader::LabelFor(content, "worlds.json");
    try {
        worlds = game::WorldInfo::ListFromJson(game::ContentReader::ParseFile(content / "worlds.json", worldsLabel), worldsLabel);
    } catch (const game::ContentError& e) {
        std::cerr << "content_gen: " << e.what() << "\n";
        return 2;
    }

    int bad = 0;
    std::vector<game::StructureSource> sources;
    std::set<std::string> made;
    for (const game::WorldInfo& world : worlds) {
        auto book = RecipesFor(world);
        if (!book) {
            std::cerr << worldsLabel << ": no recipes for world \"" << world.Name << "\"\n";
            ++bad;
            continue;
        }
        std::set<std::string> own;
        for (game::StructureSource& source : *book) {
            own.insert(source.Id);
            if (!made.insert(source.Id).second) {
                std::cerr << "content_gen: two recipes make \"" << source.Id << "\"\n";
                ++bad;
                continue;
            }
            sources.push_back(std::move(source));
        }
        // A world plays what its own book makes, so its look is its own.
        for (const std::string& level : world.Levels) {
            if (own.count(level)) continue;
            std::cerr << worldsLabel << ": " << world.Name << " plays \"" << level << "\", which no recipe makes\n";
            ++bad;
        }
    }
    for (game::StructureSource& source : sources) {
        std::string unsettled;
        std::vector<std::string> merged;
        if (!content_gen::Settler::Settle(source, merged, unsettled)) {
            std::cerr << "content_gen: " << unsettled << "\n";
            ++bad;
            continue;
        }
        const std::string label = game::ContentReader::LabelFor(content, "structures/" + source.Id + ".json");
        const std::string text = game::ContentWriter::Format(source.ToJson());
        // What the recipes make must load as the game loads it.
        try {
            const auto reread = game::StructureSource::FromJson(game::ContentReader::ParseText(text, label), label, source.Id);
            if (reread.Parts.size() < FewestParts || reread.Parts.size() > MostParts) {
                std::cerr << label << ": " << reread.Parts.size() << " parts; a level has " << FewestParts << " to "
                          << MostParts << "\n";
                ++bad;
                continue;
            }
        } catch (const game::ContentError& e) {
            std::cerr << "content_gen: the recipe makes a broken file: " << e.what() << "\n";
            ++bad;
            continue;
        }
        const std::filesystem::path path = content / "structures" / (source.Id + ".json");
        const bool same = ReadText(path) == text;
        std::cout << source.Id << ": " << source.Parts.size() << " parts, " << source.PieceCount() << " pieces"
                  << (same ? "" : check ? " (differs from the recipe)" : " (written)");
        if (!merged.empty()) std::cout << "; " << merged.size() << " joined so nothing floats";
        std::cout << "\n";
        for (const std::string& join : merged) std::cout << "  " << join << "\n";
        if (same) continue;
        if (check) {
            ++bad;
            continue;
        }
        std::string error;
        if (!game::ContentWriter::WriteFile(path, text, error)) {
            std::cerr << "content_gen: " << error << "\n";
            ++bad;
        }
    }
    return bad == 0 ? 0 : 1;
}
