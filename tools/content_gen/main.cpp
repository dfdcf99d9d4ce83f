// content_gen: writes content/structures/<id>.json from the recipes in
// StructureRecipes, coloured from the first world's palette in
// content/worlds.json. The output is committed; after changing a recipe,
// run this and then the level baker.
//
//   content_gen [--content DIR] [--check]
//
// --check writes nothing and exits 1 when a committed source differs from
// what the recipes make. Exit 2: bad arguments or unreadable worlds.json.

#include "StructureRecipes.h"

#include "game/scene/ContentError.h"
#include "game/scene/ContentReader.h"
#include "game/scene/ContentWriter.h"
#include "game/scene/StructureSource.h"
#include "game/scene/WorldInfo.h"

#include <filesystem>
#include <fstream>
#include <iostream>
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
    for (const game::StructureSource& source : content_gen::StructureRecipes::All(worlds.front().Colors)) {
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
                  << (same ? "" : check ? " (differs from the recipe)" : " (written)") << "\n";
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
