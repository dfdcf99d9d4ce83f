// The structures, upgrade tables and scenery every world ships with: each
// structure of each world's level list bakes to its committed file, is a
// level's worth of pieces, and hands every piece out once to a spot the crew
// can walk to; each world builds its own structures in its own colours,
// bigger as the world goes on, costs more than the one before, and stands in
// scenery of its own.
#include "engine/backend/headless/HeadlessBackend.h"
#include "game/base/ContentError.h"
#include "game/base/ContentReader.h"
#include "game/base/HexColor.h"
#include "game/base/WorldInfo.h"
#include "game/crew/Demontajnik.h"
#include "game/scene/GameScenes.h"
#include "game/scene/StructureBaker.h"
#include "game/scene/StructureSource.h"
#include "game/scene/StructureSupport.h"
#include "game/structure/DestroyedObject.h"
#include "game/structure/Piece.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <numeric>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using game::StructureSource;

const fs::path kContent = fs::path(__FILE__).parent_path().parent_path().parent_path().parent_path() / "content";

// A level is worth building and still finishes; the game's very first build
// is a short one, so a new player wins it within a minute or two.
constexpr size_t FewestPieces = 60;
constexpr size_t FewestPiecesOfTheFirstBuild = 30;
constexpr size_t MostParts = 400;

struct Level {
    std::string World;
    std::string Id;
};

void PrintTo(const Level& level, std::ostream* out) { *out << level.World << " " << level.Id; }

// Every structure a world plays, once, read from the committed catalogue.
// A catalogue that does not read gives no cases; the catalogue tests below
// then fail naming the fault.
std::vector<Level> ShippedLevels() {
    std::vector<Level> out;
    try {
        const auto worlds = game::WorldInfo::ListFromJson(
            game::ContentReader::ParseFile(kContent / "worlds.json", "content/worlds.json"), "content/worlds.json");
        for (const auto& world : worlds) {
            std::set<std::string> seen;
            for (const std::string& id : world.Levels)
                if (seen.insert(id).second) out.push_back({world.Name, id});
        }
    } catch (const game::ContentError&) {
    }
    return out;
}

const game::GameScenes::Content* Shipped() {
    static const auto content = [] {
        auto loaded = game::GameScenes::Load(kContent);
        return loaded ? loaded.Value() : nullptr;
    }();
    return content.get();
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A footprint on the ground plane.
struct Box2 {
    glm::vec2 Min, Max;
};

// Whether the straight walk from a to b passes through the box.
bool Crosses(const glm::vec2& a, const glm::vec2& b, const Box2& box) {
    float enter = 0.0f, leave = 1.0f;
    for (int axis = 0; axis < 2; ++axis) {
        const float d = b[axis] - a[axis];
        if (std::fabs(d) < 1e-6f) {
            if (a[axis] < box.Min[axis] || a[axis] > box.Max[axis]) return false;
            continue;
        }
        float t0 = (box.Min[axis] - a[axis]) / d, t1 = (box.Max[axis] - a[axis]) / d;
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    return true;
}

// What stands in the crew's way: scenery that rises from the ground below
// a worker's head (flat ground, road and patches do not), and the truck.
std::vector<Box2> Obstacles(const game::StageLayout& stage, const std::string& world) {
    std::vector<Box2> out;
    for (const StructureSource::PartSource& prop : stage.Scenery.at(world)) {
        const glm::vec3 size = prop.Mesh.Size * prop.Scale;
        const float bottom = prop.Position.y - size.y * 0.5f, top = prop.Position.y + size.y * 0.5f;
        if (top <= 0.05f || bottom >= 1.0f) continue;
        // Turned any way about y, the footprint stays inside this square.
        const float half = 0.5f * glm::length(glm::vec2(size.x, size.z));
        out.push_back({glm::vec2(prop.Position.x, prop.Position.z) - half, glm::vec2(prop.Position.x, prop.Position.z) + half});
    }
    // The truck as its parts stand, each part's corners turned as it is.
    Box2 truck{glm::vec2(1e9f), glm::vec2(-1e9f)};
    const glm::quat body = StructureSource::RotationOf(stage.Truck.Rotation);
    for (const StructureSource::PartSource& part : stage.Truck.Model) {
        const glm::vec3 half = part.Mesh.Size * part.Scale * 0.5f;
        const glm::quat turn = body * StructureSource::RotationOf(part.Rotation);
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 offset(corner & 1 ? half.x : -half.x, corner & 2 ? half.y : -half.y, corner & 4 ? half.z : -half.z);
            const glm::vec3 at = stage.Truck.Position + body * part.Position + turn * offset;
            truck.Min = glm::min(truck.Min, glm::vec2(at.x, at.z));
            truck.Max = glm::max(truck.Max, glm::vec2(at.x, at.z));
        }
    }
    out.push_back(truck);
    return out;
}

class ShippedStructureTest : public ::testing::TestWithParam<Level> {
protected:
    void SetUp() override {
        content = Shipped();
        ASSERT_NE(content, nullptr) << "the shipped content does not load; GameScenesTest names the fault";
        info = content->Structures.FindStructure(GetParam().Id);
        ASSERT_NE(info, nullptr) << GetParam().Id;
    }

    const game::GameScenes::Content* content = nullptr;
    const game::StructureLibrary::StructureInfo* info = nullptr;
};

TEST_P(ShippedStructureTest, BakesToExactlyTheCommittedFile) {
    const std::string& id = GetParam().Id;
    testing_support::TempFolder folder;
    const fs::path copy = folder.Path() / "content";
    fs::create_directories(copy / "structures");
    fs::copy_file(kContent / "structures" / (id + ".json"), copy / "structures" / (id + ".json"));
    const auto reports = game::StructureBaker::BakeAll(copy, {id});
    ASSERT_EQ(reports.size(), 1u);
    ASSERT_EQ(reports[0].State, game::StructureBaker::Report::Status::Written) << reports[0].Message;
    EXPECT_EQ(ReadText(copy / "structures" / (id + ".baked.json")), ReadText(kContent / "structures" / (id + ".baked.json")))
        << id << ": the committed bake is not what the level baker makes; run tools/level_baker";
}

TEST_P(ShippedStructureTest, IsALevelsWorthOfPieces) {
    const auto& worlds = content->Structures.Worlds();
    const bool first = !worlds.empty() && !worlds.front().Levels.empty() && worlds.front().Levels.front() == GetParam().Id;
    EXPECT_GE(info->PieceCount, first ? FewestPiecesOfTheFirstBuild : FewestPieces) << GetParam().Id;
    EXPECT_LE(info->PartCount, MostParts) << GetParam().Id;
    EXPECT_LE(info->PieceCount, info->PartCount);
}

TEST_P(ShippedStructureTest, HandsOutEveryPieceOnceToASpotTheCrewCanReach) {
    const game::StageLayout& stage = content->Stage;
    const std::vector<Box2> obstacles = Obstacles(stage, GetParam().World);
    const glm::vec3 gate = stage.Gate.Position;

    engine::HeadlessBackend backend;
    engine::Engine& engine = backend.GetEngine();
    engine::GameObject& root = engine.Instantiate(*content->Structures.FindTemplate(GetParam().Id));
    auto* structure = root.GetComponent<game::DestroyedObject>();
    ASSERT_NE(structure, nullptr);
    ASSERT_EQ(static_cast<size_t>(structure->PiecesCount()), info->PieceCount);
    engine::GameObject& truck = engine.CreateObject("Truck");
    truck.GetTransform().SetPosition(stage.Truck.Position);
    structure->Init(truck.GetTransform());

    std::set<const game::Piece*> taken;
    while (game::Piece* piece = structure->GetPiece()) {
        const std::string name = piece->GetGameObject().Name();
        EXPECT_TRUE(taken.insert(piece).second) << name << " handed out twice";
        const glm::vec3 spot = piece->TargetPosition;
        EXPECT_GE(spot.y, 0.0f) << name << " lies under the ground";
        EXPECT_GT(spot.x, gate.x) << name << " lies behind the gate the crew comes through";
        EXPECT_GT(piece->ScaleInHands, 0.0f) << name;
        // Workers walk straight from the gate to beside the piece's spot.
        const glm::vec2 from(gate.x, gate.z);
        const glm::vec2 to(spot.x + game::Demontajnik::PieceOffset, spot.z - game::Demontajnik::PieceOffset);
        for (const Box2& box : obstacles) {
            EXPECT_FALSE(Crosses(from, to, box)) << name << ": the walk to it runs into something standing at ("
                                                  << (box.Min.x + box.Max.x) * 0.5f << ", " << (box.Min.y + box.Max.y) * 0.5f << ")";
        }
    }
    EXPECT_EQ(taken.size(), info->PieceCount) << "every piece is taken, and only pieces";
}

// Nothing floats while it is built: placed in the order the crew takes them,
// every piece stands on the ground, or touches a part that is there from the
// start or a piece placed before it.
TEST_P(ShippedStructureTest, EveryPieceRestsOnWhatIsAlreadyBuilt) {
    engine::HeadlessBackend backend;
    engine::GameObject& root = backend.GetEngine().Instantiate(*content->Structures.FindTemplate(GetParam().Id));
    for (const auto& floating : game::StructureSupport::Check(root))
        ADD_FAILURE() << GetParam().Id << ": " << floating.Name << " (taken " << floating.Step << ". of "
                      << info->PieceCount << ", its foot at " << floating.Foot << ") floats over nothing built yet";
}

std::string CaseName(const ::testing::TestParamInfo<Level>& level) { return level.param.World + "_" + level.param.Id; }

INSTANTIATE_TEST_SUITE_P(EveryWorld, ShippedStructureTest, ::testing::ValuesIn(ShippedLevels()), CaseName);

TEST(ShippedWorldsTest, EachWorldBuildsEightOrMoreStructuresOfItsOwn) {
    const auto* content = Shipped();
    ASSERT_NE(content, nullptr);
    const auto& worlds = content->Structures.Worlds();
    ASSERT_GE(worlds.size(), 3u);
    std::map<std::string, std::string> owner;
    for (const auto& world : worlds) {
        const std::set<std::string> distinct(world.Levels.begin(), world.Levels.end());
        EXPECT_GE(distinct.size(), 8u) << world.Name;
        for (const std::string& id : distinct) {
            const auto [it, fresh] = owner.emplace(id, world.Name);
            EXPECT_TRUE(fresh) << id << " is played in both " << it->second << " and " << world.Name;
        }
    }
}

TEST(ShippedWorldsTest, LevelsGetBiggerThroughEachWorld) {
    const auto* content = Shipped();
    ASSERT_NE(content, nullptr);
    for (const auto& world : content->Structures.Worlds()) {
        std::vector<size_t> pieces;
        for (const std::string& id : world.Levels) pieces.push_back(content->Structures.FindStructure(id)->PieceCount);
        const size_t half = pieces.size() / 2;
        const size_t early = std::accumulate(pieces.begin(), pieces.begin() + static_cast<std::ptrdiff_t>(half), size_t{0});
        const size_t late = std::accumulate(pieces.begin() + static_cast<std::ptrdiff_t>(pieces.size() - half), pieces.end(), size_t{0});
        EXPECT_GT(late, early) << world.Name << ": its second half of levels is not bigger than its first";
        EXPECT_GT(pieces.back(), pieces.front()) << world.Name;
    }
}

// Every colour of a part and its sub-parts.
void CollectColors(const StructureSource::PartSource& part, std::set<std::string>& out) {
    out.insert(game::HexColor::Format(glm::vec3(part.Color)));
    for (const auto& child : part.Children) CollectColors(child, out);
}

TEST(ShippedWorldsTest, EachWorldsStructuresAreMadeInItsOwnPalette) {
    const auto* content = Shipped();
    ASSERT_NE(content, nullptr);
    const auto& worlds = content->Structures.Worlds();
    auto key = [](const game::WorldInfo& w) {
        std::set<std::string> out;
        for (const glm::vec4& c : {w.Colors.Main, w.Colors.Accent, w.Colors.Trim}) out.insert(game::HexColor::Format(glm::vec3(c)));
        return out;
    };
    for (const auto& world : worlds) {
        const std::set<std::string> own = key(world);
        std::set<std::string> foreign;
        for (const auto& other : worlds)
            for (const std::string& c : key(other))
                if (!own.count(c)) foreign.insert(c);
        for (const std::string& id : std::set<std::string>(world.Levels.begin(), world.Levels.end())) {
            const auto source = StructureSource::Load(kContent / "structures" / (id + ".json"), id);
            std::set<std::string> colors;
            for (const auto& part : source.Parts) CollectColors(part, colors);
            EXPECT_TRUE(std::any_of(own.begin(), own.end(), [&](const std::string& c) { return colors.count(c) > 0; }))
                << id << " uses none of " << world.Name << "'s main, accent and trim colours";
            for (const std::string& c : foreign) EXPECT_FALSE(colors.count(c)) << id << " (" << world.Name << ") uses " << c << " of another world";
        }
    }
}

TEST(ShippedWorldsTest, EachLaterWorldAsksMoreForEveryStep) {
    const auto* content = Shipped();
    ASSERT_NE(content, nullptr);
    const auto& worlds = content->Structures.Worlds();
    auto prices = [](const auto& track) {
        std::vector<uint64_t> out;
        for (size_t i = 0; i + 1 < track.size(); ++i) out.push_back(track[i].Price); // the top step is never charged
        return out;
    };
    for (size_t w = 1; w < worlds.size(); ++w) {
        const auto* before = content->Upgrades.Find(worlds[w - 1].Name);
        const auto* after = content->Upgrades.Find(worlds[w].Name);
        ASSERT_NE(before, nullptr);
        ASSERT_NE(after, nullptr);
        const std::vector<std::vector<uint64_t>> was = {prices(before->SpeedLevels), prices(before->WorkersLevels), prices(before->StrengthLevels)};
        const std::vector<std::vector<uint64_t>> now = {prices(after->SpeedLevels), prices(after->WorkersLevels), prices(after->StrengthLevels)};
        for (size_t track = 0; track < 3; ++track) {
            SCOPED_TRACE(worlds[w].Name + " track " + std::to_string(track));
            for (size_t i = 0; i < std::min(was[track].size(), now[track].size()); ++i)
                EXPECT_GT(now[track][i], was[track][i]) << "step " << i;
            EXPECT_GE(now[track].size(), was[track].size()) << "a later world's track is never shorter";
        }
        EXPECT_GE(after->SpeedLevels.back().Speed, before->SpeedLevels.back().Speed) << worlds[w].Name << "'s crew tops out slower";
    }
    for (const auto& tables : content->Upgrades.WorldUpgrades())
        for (size_t i = 1; i < tables.SpeedLevels.size(); ++i)
            EXPECT_GT(tables.SpeedLevels[i].Speed, tables.SpeedLevels[i - 1].Speed) << tables.WorldName << " speed step " << i;
}

// A prop's kind: its name without the number the scenery tool gives it.
std::string KindOf(const std::string& name) {
    std::string kind = name;
    while (!kind.empty() && std::isdigit(static_cast<unsigned char>(kind.back()))) kind.pop_back();
    return kind;
}

TEST(ShippedWorldsTest, EachWorldStandsInSceneryOfItsOwn) {
    const auto* content = Shipped();
    ASSERT_NE(content, nullptr);
    std::map<std::set<std::string>, std::string> byKinds;
    for (const auto& world : content->Structures.Worlds()) {
        const auto& props = content->Stage.Scenery.at(world.Name);
        std::set<std::string> kinds;
        std::map<std::string, int> counts;
        for (const auto& prop : props) {
            kinds.insert(KindOf(prop.Name));
            ++counts[KindOf(prop.Name)];
        }
        const auto ground = std::find_if(props.begin(), props.end(), [](const auto& p) { return p.Name == "Ground"; });
        ASSERT_NE(ground, props.end()) << world.Name;
        EXPECT_EQ(ground->Color, world.Colors.Ground) << world.Name << "'s ground is not its own colour";
        // Besides ground, road, path and patches, a world has at least three
        // kinds of props of its own, a dozen or more of each.
        int rich = 0;
        for (const auto& [kind, count] : counts)
            if (count >= 12 && kind != "Patch") ++rich;
        EXPECT_GE(rich, 3) << world.Name << "'s scenery is thin";
        const auto [it, fresh] = byKinds.emplace(kinds, world.Name);
        EXPECT_TRUE(fresh) << world.Name << " has the same kinds of scenery as " << it->second;
    }
}

} // namespace
