#include "engine/backend/headless/HeadlessBackend.h"
#include "game/scene/BakedStructure.h"
#include "game/scene/StructureBaker.h"
#include "game/scene/StructureBuilder.h"
#include "game/scene/StructureSource.h"
#include "game/scene/StructureSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using game::StructureSource;

StructureSource::PartSource Box(const std::string& name, const glm::vec3& size, const glm::vec3& at) {
    StructureSource::PartSource part;
    part.Name = name;
    part.Mesh.Size = size;
    part.Position = at;
    return part;
}

// A post by the gate and one far from it with a beam resting on both that
// reaches out past the far one; the crew takes the far side first.
StructureSource Gallows(std::vector<StructureSource::PartSource> extra = {}) {
    StructureSource source;
    source.Id = "gallows";
    source.Name = "Gallows";
    source.Gate = {-3, 0, 0};
    source.Parts = {Box("Near post", {0.2f, 1.0f, 0.2f}, {0, 0.5f, 0}),
                    Box("Far post", {0.2f, 1.0f, 0.2f}, {2, 0.5f, 0}),
                    Box("Beam", {2.6f, 0.1f, 0.2f}, {1.2f, 1.05f, 0})};
    for (auto& part : extra) source.Parts.push_back(std::move(part));
    return source;
}

std::vector<game::StructureSupport::Floating> Check(const StructureSource& source) {
    engine::HeadlessBackend backend;
    auto baked = game::StructureBaker::Bake(source);
    EXPECT_TRUE(baked) << baked.Message();
    game::StructureBuilder builder;
    engine::GameObject& root = backend.GetEngine().Instantiate(builder.Baked(source, baked.Value()));
    return game::StructureSupport::Check(root);
}

TEST(StructureSupportTest, PiecesStandingOnTheGroundOrOnEachOtherDoNotFloat) {
    EXPECT_TRUE(Check(Gallows()).empty());
}

TEST(StructureSupportTest, AHookTakenBeforeItsPoleFloatsAndNamesThePoleAsItsHolder) {
    // Hung from the far end of the beam, below it: the far side goes first,
    // and the beam (which also rests on the near post) comes after it.
    const auto floating = Check(Gallows({Box("Hook", {0.1f, 0.3f, 0.1f}, {2.4f, 0.85f, 0})}));
    ASSERT_EQ(floating.size(), 1u);
    EXPECT_EQ(floating[0].Name, "Hook");
    EXPECT_EQ(floating[0].Part, 3);
    EXPECT_NEAR(floating[0].Foot, 0.7f, 1e-4f);
    EXPECT_EQ(floating[0].Holder, 2) << "the beam it hangs from";
}

TEST(StructureSupportTest, APieceTouchingNothingHasNoHolder) {
    const auto floating = Check(Gallows({Box("Kite", {0.3f, 0.3f, 0.05f}, {1, 3, 0})}));
    ASSERT_EQ(floating.size(), 1u);
    EXPECT_EQ(floating[0].Name, "Kite");
    EXPECT_EQ(floating[0].Holder, -1);
}

TEST(StructureSupportTest, ThePartsThereFromTheStartHoldWhatRestsOnThem) {
    auto base = Box("Plinth", {3, 0.2f, 1}, {1, 0.1f, 0});
    base.Tag = std::string(StructureSource::IgnorePieceTag);
    auto block = Box("Block", {0.4f, 0.4f, 0.4f}, {1.5f, 0.4f, 0});
    EXPECT_TRUE(Check(Gallows({base, block})).empty());
}

} // namespace
