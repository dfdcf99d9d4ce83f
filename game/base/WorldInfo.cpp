/*
 * Reads the world catalogue from parsed JSON into a list in file order, checking names, ids and
 * sizes on the way. Errors are not caught here: a ContentError leaves ListFromJson and the partly
 * built list is lost.
 */
#include "game/base/WorldInfo.h"

#include "game/base/ContentReader.h"

#include <set>

namespace game {

namespace {

// Ties a JSON key to the Palette field it fills, through a pointer to member.
struct PaletteKey {
    const char* Key;
    glm::vec4 WorldInfo::Palette::*Member;
};

// A new colour needs a row here and its key in the ExpectObject list of ListFromJson.
constexpr PaletteKey PaletteKeys[] = {
    {"Ground", &WorldInfo::Palette::Ground}, {"Road", &WorldInfo::Palette::Road},
    {"Main", &WorldInfo::Palette::Main},     {"Accent", &WorldInfo::Palette::Accent},
    {"Trim", &WorldInfo::Palette::Trim},     {"Foliage", &WorldInfo::Palette::Foliage},
    {"Sky", &WorldInfo::Palette::Sky},
};

} // namespace

// Accepts 1 to 64 characters. "tower-2" passes; "Tower" and "a/b" do not, so an id used as a file
// name holds no dot or path separator.
bool WorldInfo::IsValidId(const std::string& id) {
    if (id.empty() || id.size() > 64) return false;
    for (char c : id)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-')) return false;
    return true;
}

std::vector<WorldInfo> WorldInfo::ListFromJson(const engine::JsonDocument& json, const std::string& label) {
    const ContentReader root(json, label);
    root.ExpectObject({"Worlds"});
    const ContentReader worlds = root.Field("Worlds");
    const size_t count = worlds.ArraySize(1, 64);
    std::vector<WorldInfo> out;
    std::set<std::string> names;
    for (size_t i = 0; i < count; ++i) {
        const ContentReader world = worlds.Element(i);
        world.ExpectObject({"Name", "Icon", "LevelsCount", "Levels", "Palette"});
        WorldInfo info;
        const ContentReader name = world.Field("Name");
        info.Name = name.String();
        // insert reports false in second when the name is already in the set, which spans all
        // worlds read so far.
        if (!names.insert(info.Name).second) name.Fail("another world is already called \"" + info.Name + "\"");
        info.Icon = world.Field("Icon").String();
        info.LevelsCount = world.Field("LevelsCount").Int(1, 100000);
        const ContentReader levels = world.Field("Levels");
        const size_t levelCount = levels.ArraySize(1, 1000);
        for (size_t k = 0; k < levelCount; ++k) {
            const ContentReader level = levels.Element(k);
            std::string id = level.String();
            if (!IsValidId(id)) level.Fail("\"" + id + "\" is not a structure id (lower-case letters, digits, '_', '-')");
            info.Levels.push_back(std::move(id));
        }
        const ContentReader palette = world.Field("Palette");
        palette.ExpectObject({"Ground", "Road", "Main", "Accent", "Trim", "Foliage", "Sky"});
        for (const PaletteKey& key : PaletteKeys) info.Colors.*key.Member = palette.Field(key.Key).Color();
        out.push_back(std::move(info));
    }
    return out;
}

} // namespace game
