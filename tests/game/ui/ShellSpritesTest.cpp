/*
 * Checks the shell's drawn sprites by reading atlas pixels and by looking names up. The first test
 * walks the worlds in the content folder and compares each emblem with that world's colours. The
 * second follows names to the shell atlas, to the default atlas or to nothing, and sees what an
 * image then holds.
 */
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteAtlas.h"
#include "game/base/WorldInfo.h"
#include "game/ui/ShellSprites.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

const fs::path kContent = fs::path(__FILE__).parent_path().parent_path().parent_path().parent_path() / "content";

// Reads one pixel at a fraction of the sprite's size and divides by alpha to undo premultiplied
// colour: (64, 32, 0, 128) gives (0.5, 0.25, 0). On a 128-pixel side, 0.9 lands on pixel 115.
// Fractions must stay below 1, since 1 would name the pixel past the edge. A fully clear pixel
// gives -1 in each channel, which no real colour can match.
glm::vec3 StraightAt(const engine::SpriteAtlas& atlas, const engine::Sprite& sprite, glm::vec2 fraction) {
    const glm::u8vec4 p = atlas.PixelAt(sprite, static_cast<int>(fraction.x * static_cast<float>(sprite.Size.x)),
                                        static_cast<int>(fraction.y * static_cast<float>(sprite.Size.y)));
    return p.a ? glm::vec3(p) / static_cast<float>(p.a) : glm::vec3(-1.0f);
}

// Every picture the world catalogue names is drawn: its emblem shows the
// world's sky above and its ground below, so no two worlds look alike and
// none is a plain square.
TEST(ShellSpritesTest, EveryWorldTheContentNamesHasItsEmblemInItsOwnColours) {
    std::ifstream in(kContent / "worlds.json");
    ASSERT_TRUE(in) << "no content/worlds.json";
    const std::vector<game::WorldInfo> worlds =
        game::WorldInfo::ListFromJson(game::WorldInfo::Json::parse(in), "content/worlds.json");
    ASSERT_FALSE(worlds.empty());
    for (const game::WorldInfo& world : worlds) {
        SCOPED_TRACE(world.Name + " (" + world.Icon + ")");
        const std::shared_ptr<const engine::SpriteAtlas> atlas = game::ShellSprites::AtlasWith(world.Icon);
        ASSERT_NE(atlas, nullptr) << "no atlas has the world's icon";
        const engine::Sprite& emblem = *atlas->Find(world.Icon);
        EXPECT_GE(emblem.Size.x, 128);
        EXPECT_EQ(emblem.Size.x, emblem.Size.y);
        // The sky is sampled at 0.9 and the ground at 0.1, so y grows upwards here. The allowed
        // distance of 0.02 leaves room for rounding to 8 bits, where one step is about 0.004.
        EXPECT_LT(glm::distance(StraightAt(*atlas, emblem, {0.5f, 0.9f}), glm::vec3(world.Colors.Sky)), 0.02f);
        EXPECT_LT(glm::distance(StraightAt(*atlas, emblem, {0.5f, 0.1f}), glm::vec3(world.Colors.Ground)), 0.02f);
        // Round: the corners are clear.
        EXPECT_EQ(atlas->PixelAt(emblem, 2, 2).a, 0);
    }
}

TEST(ShellSpritesTest, ANameFindsWhicheverAtlasHasItAndAnUnknownOneDrawsAPlainColour) {
    engine::HeadlessBackend backend;
    engine::GameObject& object = backend.GetEngine().CreateObject("image");
    engine::Image& image = object.AddComponent<engine::Image>();

    // These compare pointers, so the very same atlas object must come back, not an equal one.
    EXPECT_EQ(game::ShellSprites::AtlasWith(game::ShellSprites::WorldNorth), game::ShellSprites::Atlas());
    EXPECT_EQ(game::ShellSprites::AtlasWith("coin"), engine::SpriteAtlas::Default());
    EXPECT_EQ(game::ShellSprites::AtlasWith("world_nowhere"), nullptr);

    ASSERT_TRUE(game::ShellSprites::SetSprite(image, game::ShellSprites::WorldDesert));
    EXPECT_EQ(image.GetSprite(), game::ShellSprites::Atlas()->Find(game::ShellSprites::WorldDesert));
    ASSERT_TRUE(game::ShellSprites::SetSprite(image, "coin"));
    EXPECT_EQ(image.GetSprite(), engine::SpriteAtlas::Default()->Find("coin"));
    // The image still holds the coin at this point, so the null sprite below shows that a failed
    // lookup clears the old picture.
    EXPECT_FALSE(game::ShellSprites::SetSprite(image, "world_nowhere"));
    EXPECT_EQ(image.GetSprite(), nullptr);
}

} // namespace
