/*
 * Tests that a folder of content files loads into a library of structure templates, and that
 * damaged or outdated files are refused with a message naming the fault. A temporary folder gets a
 * small hand-made structure, the level baker's output for it and a worlds catalogue; loading then
 * reads all three back. The tests that expect success instantiate the template in a headless
 * engine and compare it with the baked file. The others change one or more files after baking and
 * look at the error text. Baking has to follow writing the source, since the baker reads it from
 * the folder. The last test loads the repository's own content instead.
 */
#include "game/scene/StructureLibrary.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "game/base/ContentReader.h"
#include "game/base/HexColor.h"
#include "game/scene/BakedStructure.h"
#include "game/scene/ContentWriter.h"
#include "game/scene/StructureBaker.h"
#include "game/scene/StructureSource.h"
#include "game/structure/DestroyedObject.h"
#include "game/structure/Piece.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace game;
namespace fs = std::filesystem;

namespace {

using Json = ContentWriter::Json;

// A content folder of our own under the temporary directory, named
// "content" so messages read as they do for the real one.
class ContentFolder {
public:
    ContentFolder() {
        // The process id keeps test programs running side by side apart, and the counter does the
        // same for folders made within one process. It is atomic, so two threads cannot draw the
        // same number.
        static std::atomic<int> counter{0};
        m_Root = fs::temp_directory_path() /
                 ("piecework-structures-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // Creates the root, "content" and "structures" in one go, since opening a file for writing
        // does not create its parent folders.
        fs::create_directories(Path() / "structures");
    }
    ~ContentFolder() {
        // The error_code overload reports a failed removal instead of throwing; an exception
        // leaving a destructor would end the whole test run.
        std::error_code ignored;
        fs::remove_all(m_Root, ignored);
    }
    // The destructor deletes the folder, so a copy going out of scope would remove the files while
    // the first object still uses them.
    ContentFolder(const ContentFolder&) = delete;
    ContentFolder& operator=(const ContentFolder&) = delete;

    fs::path Path() const { return m_Root / "content"; }
    fs::path File(const std::string& relative) const { return Path() / relative; }

    void Write(const std::string& relative, const std::string& text) const {
        // Binary mode keeps line ends exactly as given, and trunc replaces an earlier version
        // whole, so a shorter text leaves no tail of the old one.
        std::ofstream out(File(relative), std::ios::binary | std::ios::trunc);
        out << text;
    }
    void Write(const std::string& relative, const Json& json) const { Write(relative, ContentWriter::Format(json)); }
    // Parses with the game's own reader and hands back plain JSON, which a test can edit and pass
    // to Write again.
    Json Read(const std::string& relative) const { return ContentReader::ParseFile(File(relative), relative).ToJson(); }

private:
    fs::path m_Root;
};

// Position is relative to the parent: the structure's root, or the enclosing part for a child. The
// colour must be one HexColor::Parse accepts, because its result is dereferenced at once. With the
// tag left empty, a top-level part becomes a piece.
StructureSource::PartSource Box(const std::string& name, const glm::vec3& size, const char* color, const glm::vec3& at,
                                const std::string& tag = {}) {
    StructureSource::PartSource part;
    part.Name = name;
    part.Mesh = {StructureSource::Shape::Box, size, StructureSource::DefaultSegments};
    part.Color = *HexColor::Parse(color);
    part.Position = at;
    part.Tag = tag;
    return part;
}

// Four blocks on a base with a roof slab, placed so the order is worked out
// by hand: from the gate at (-3.5, 0, -3), with the root at (2, 0, 2), the
// distances are front left 6.73, back left and top 7.43 (equal: the higher
// is taken later), front right 7.5, back right 8.14.
StructureSource Tiny() {
    StructureSource s;
    s.Id = "tiny";
    s.Name = "Tiny";
    s.Position = {2, 0, 2};
    s.Gate = {-3.5f, 0, -3};
    // Four corners are enough for a square 2.4 on a side, because the line loops back to its first
    // point.
    s.Line = StructureSource::LineSource{{{1.2f, 0.02f, 1.2f}, {-1.2f, 0.02f, 1.2f}, {-1.2f, 0.02f, -1.2f}, {1.2f, 0.02f, -1.2f}},
                                         0.05f, *HexColor::Parse("#FFFFFF"), true};
    // Tagged IgnorePiece, so it gets no Piece, yet it still takes index 0 among the parts. The
    // pieces are therefore parts 1 to 5.
    s.Parts.push_back(Box("Base", {2, 0.1f, 2}, "#808080", {0, 0.05f, 0}, "IgnorePiece"));
    s.Parts.push_back(Box("Back left", glm::vec3(0.4f), "#C68B59", {-0.5f, 0.3f, 0.5f}));
    s.Parts.push_back(Box("Back right", glm::vec3(0.4f), "#C68B59", {0.5f, 0.3f, 0.5f}));
    s.Parts.push_back(Box("Front left", glm::vec3(0.4f), "#C68B59", {-0.5f, 0.3f, -0.5f}));
    // Same size as the other blocks but another colour, so the template test can tell sharing a
    // mesh from sharing a material.
    s.Parts.push_back(Box("Front right", glm::vec3(0.4f), "#B07A4F", {0.5f, 0.3f, -0.5f}));
    StructureSource::PartSource top = Box("Top", {1.4f, 0.2f, 1.4f}, "#D9534F", {0, 0.6f, 0});
    // A child part is no piece of its own; it belongs to Top. Its grey is the same as the base's,
    // which lets the test check that materials are shared across levels of the hierarchy.
    top.Children.push_back(Box("Chimney", {0.2f, 0.4f, 0.2f}, "#808080", {0.4f, 0.3f, 0.4f}));
    s.Parts.push_back(top);
    return s;
}

// A catalogue of one world that plays the given levels in order; ids may repeat. LevelsCount stays
// 3 whatever the list holds, and a list of one still loads, so the two need not agree.
Json Worlds(const std::vector<std::string>& levels) {
    Json palette = Json::object();
    // One colour serves for all seven keys. They have to be present, as the case that erases "Sky"
    // shows, but they need not differ.
    for (const char* key : {"Ground", "Road", "Main", "Accent", "Trim", "Foliage", "Sky"}) palette[key] = "#8BC34A";
    Json world = Json::object();
    world["Name"] = "Meadow";
    world["Icon"] = "world_meadow";
    world["LevelsCount"] = 3;
    world["Levels"] = levels;
    world["Palette"] = palette;
    Json json = Json::object();
    json["Worlds"] = Json::array({world});
    return json;
}

// Writes the fixture and bakes it with the level baker's own code.
void WriteBaked(const ContentFolder& folder, const StructureSource& source) {
    folder.Write("structures/" + source.Id + ".json", source.ToJson());
    const auto reports = StructureBaker::BakeAll(folder.Path(), {source.Id});
    // A failed ASSERT leaves only this helper, not the test that called it, and it also keeps
    // reports[0] from being read when there is no report.
    ASSERT_EQ(reports.size(), 1u);
    ASSERT_EQ(reports[0].State, StructureBaker::Report::Status::Written) << reports[0].Message;
}

// GoogleTest builds a new fixture object for each test, so each one starts from its own freshly
// baked folder and may damage it freely.
class StructureLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteBaked(folder, Tiny());
        folder.Write("worlds.json", Worlds({"tiny"}));
    }

    ContentFolder folder;
};

TEST_F(StructureLibraryTest, TheTemplateIsTheStructureAsAuthoredWithItsBakedPieces) {
    auto library = StructureLibrary::Load(folder.Path());
    ASSERT_TRUE(library) << library.Message();
    ASSERT_EQ(library->Worlds().size(), 1u);
    EXPECT_EQ(library->Worlds()[0].Levels, std::vector<std::string>{"tiny"});
    const engine::Template* prefab = library->FindTemplate("tiny");
    ASSERT_NE(prefab, nullptr);
    EXPECT_EQ(library->FindTemplate("missing"), nullptr);

    engine::HeadlessBackend backend;
    engine::GameObject& root = backend.GetEngine().Instantiate(*prefab);
    EXPECT_EQ(root.Name(), "Tiny");
    EXPECT_EQ(root.GetTransform().Position(), glm::vec3(2, 0, 2));
    auto* structure = root.GetComponent<DestroyedObject>();
    ASSERT_NE(structure, nullptr);
    EXPECT_FALSE(structure->IsBig());
    // Six top-level parts less the tagged base make five; the chimney is not counted because it is
    // a child of Top.
    EXPECT_EQ(structure->PiecesCount(), 5);

    const engine::Transform& t = root.GetTransform();
    ASSERT_EQ(t.ChildCount(), 7u); // six parts and the line
    engine::GameObject& base = t.Child(0).GetGameObject();
    EXPECT_EQ(base.Name(), "Base");
    EXPECT_EQ(base.Tag(), "IgnorePiece");
    EXPECT_EQ(base.GetComponent<Piece>(), nullptr);
    engine::GameObject& top = t.Child(5).GetGameObject();
    ASSERT_EQ(top.GetTransform().ChildCount(), 1u);
    EXPECT_EQ(top.GetTransform().Child(0).GetGameObject().Name(), "Chimney");
    EXPECT_EQ(top.GetTransform().Child(0).GetGameObject().GetComponent<Piece>(), nullptr);

    // One mesh per primitive and size, one material per colour.
    auto renderer = [&](size_t i) { return t.Child(i).GetGameObject().GetComponent<engine::MeshRenderer>(); };
    // Children follow the order of the source's parts: 1 is "Back left", 2 "Back right" and 4
    // "Front right". All are 0.4 cubes and share a mesh, but only 1 and 2 have the same colour and
    // so the same material.
    EXPECT_EQ(renderer(1)->GetMesh(), renderer(4)->GetMesh());
    EXPECT_EQ(renderer(1)->SharedMaterial(), renderer(2)->SharedMaterial());
    EXPECT_NE(renderer(1)->SharedMaterial(), renderer(4)->SharedMaterial());
    EXPECT_EQ(renderer(1)->SharedMaterial()->Color(), *HexColor::Parse("#C68B59"));
    EXPECT_EQ(renderer(0)->SharedMaterial(), top.GetTransform().Child(0).GetGameObject().GetComponent<engine::MeshRenderer>()->SharedMaterial());
    EXPECT_EQ(library->MeshCount(), 4u); // base, block, top, chimney
    // The seven boxes use four colours: #808080, #C68B59, #B07A4F and #D9534F. The line's white is
    // not among those counted.
    EXPECT_EQ(library->MaterialCount(), 4u);

    // Each piece holds exactly what the baker wrote for it.
    const BakedStructure baked = BakedStructure::Load(folder.File("structures/tiny.baked.json"), "baked");
    ASSERT_EQ(baked.Pieces.size(), 5u);
    // Index i must mean the same piece on both sides: the structure keeps its pieces in the order
    // of the baked file, and the order of taking depends on that.
    for (size_t i = 0; i < baked.Pieces.size(); ++i) {
        const Piece* piece = structure->Pieces()[i].Get();
        ASSERT_NE(piece, nullptr);
        // Compares addresses, so the Piece must sit on that very child of the root, not merely on
        // one with an equal name. Part is the child's index.
        EXPECT_EQ(&piece->GetGameObject(), &t.Child(static_cast<size_t>(baked.Pieces[i].Part)).GetGameObject());
        // Exact equality is meant here and below: numbers read from the baked file must reach the
        // component without further arithmetic.
        EXPECT_EQ(piece->ScaleInHands, baked.Pieces[i].ScaleInHands);
        EXPECT_EQ(piece->TargetPosition, baked.Pieces[i].TargetPosition);
        EXPECT_EQ(piece->LocalPosition, baked.Pieces[i].LocalPosition);
        EXPECT_EQ(piece->LocalRotation, baked.Pieces[i].LocalRotation);
        EXPECT_EQ(piece->LocalScale, baked.Pieces[i].LocalScale);
    }
    const Piece* topPiece = top.GetComponent<Piece>();
    ASSERT_NE(topPiece, nullptr);
    // Top is 1.4 at its longest, so a scale of 0.4 / 1.4, about 0.286, brings that side down to
    // 0.4 in a worker's hands.
    EXPECT_FLOAT_EQ(topPiece->ScaleInHands, 0.4f / 1.4f);
    // The target is in world space: the root at (2, 0, 2) plus the part's own (0, 0.6, 0).
    EXPECT_EQ(topPiece->TargetPosition, glm::vec3(2, 0.6f, 2));

    auto* line = structure->Line();
    ASSERT_NE(line, nullptr);
    // Points in local space move with the structure's root, so the outline stays around it
    // wherever it is placed.
    EXPECT_FALSE(line->UseWorldSpace());
    EXPECT_TRUE(line->Loop());
    EXPECT_EQ(line->PositionCount(), 4u);
    EXPECT_EQ(line->GetGameObject().Tag(), "IgnorePiece");
}

TEST_F(StructureLibraryTest, TheCrewTakesPiecesInTheBakersOrder) {
    const std::vector<std::string> byHand = {"Back right", "Front right", "Back left", "Top", "Front left"};
    const BakedStructure baked = BakedStructure::Load(folder.File("structures/tiny.baked.json"), "baked");
    std::vector<std::string> bakedOrder;
    // Read backwards because the crew takes from the end of the list. The file itself runs from
    // nearest the gate to farthest: "Front left" first, "Back right" last.
    for (auto it = baked.Pieces.rbegin(); it != baked.Pieces.rend(); ++it) bakedOrder.push_back(it->Name);
    EXPECT_EQ(bakedOrder, byHand);

    auto library = StructureLibrary::Load(folder.Path());
    ASSERT_TRUE(library) << library.Message();
    engine::HeadlessBackend backend;
    engine::GameObject& root = backend.GetEngine().Instantiate(*library->FindTemplate("tiny"));
    auto* structure = root.GetComponent<DestroyedObject>();
    engine::GameObject& truck = backend.GetEngine().CreateObject("truck");
    structure->Init(truck.GetTransform());
    // GetPiece returns null once nothing is left, which ends the loop. Comparing the whole list
    // also catches a piece that is skipped or handed out twice.
    std::vector<std::string> taken;
    while (Piece* piece = structure->GetPiece()) taken.push_back(piece->GetGameObject().Name());
    EXPECT_EQ(taken, byHand);
}

TEST_F(StructureLibraryTest, BrokenFilesAreRefusedNamingTheFileAndTheField) {
    struct Case {
        const char* File;
        // Edits a parsed copy of the file in place. Indices follow Tiny's order of parts, so
        // parts[5] is Top and its children[0] the chimney.
        std::function<void(Json&)> Break;
        const char* Expected;
    };
    const Case cases[] = {
        {"structures/tiny.json", [](Json& j) { j["parts"][1]["mesh"]["size"] = Json::array({1, 2}); },
         "content/structures/tiny.json: parts[1].mesh.size: expected 3 numbers"},
        {"structures/tiny.json", [](Json& j) { j["parts"][2].erase("color"); },
         "content/structures/tiny.json: parts[2].color: missing"},
        {"structures/tiny.json", [](Json& j) { j["parts"][2]["color"] = "#12345"; },
         "content/structures/tiny.json: parts[2].color: expected a colour \"#RRGGBB\", found \"#12345\""},
        {"structures/tiny.json", [](Json& j) { j["parts"][3]["mesh"]["shape"] = "pyramid"; },
         "content/structures/tiny.json: parts[3].mesh.shape: unknown shape \"pyramid\""},
        {"structures/tiny.json", [](Json& j) { j["parts"][3]["mesh"] = Json::parse(R"({"shape": "cylinder", "size": [1, 1, 2]})"); },
         "content/structures/tiny.json: parts[3].mesh.size: a cylinder needs x = z"},
        {"structures/tiny.json", [](Json& j) { j["parts"][5]["children"][0]["scale"] = Json::array({1, 0, 1}); },
         "content/structures/tiny.json: parts[5].children[0].scale: expected 3 numbers above 0"},
        {"structures/tiny.json", [](Json& j) { j["parts"][1]["colour"] = "#FFFFFF"; },
         "content/structures/tiny.json: parts[1].colour: unknown field"},
        {"structures/tiny.json", [](Json& j) { j["IsBig"] = "no"; },
         "content/structures/tiny.json: IsBig: expected true or false, found a string"},
        {"structures/tiny.json", [](Json& j) { j["line"]["points"] = Json::array({Json::array({0, 0, 0})}); },
         "content/structures/tiny.json: line.points: expected 2 to 4096 elements, found 1"},
        {"structures/tiny.json", [](Json& j) { j["parts"] = Json::array(); },
         "content/structures/tiny.json: parts: expected 1 to 2000 elements, found 0"},
        {"structures/tiny.json", [](Json& j) { for (auto& p : j["parts"]) p["tag"] = "IgnorePiece"; },
         "content/structures/tiny.json: parts: every part is tagged IgnorePiece"},
        {"worlds.json", [](Json& j) { j["Worlds"][0]["Levels"].push_back("castle"); },
         "content/worlds.json: Worlds[0].Levels[1]: no structure \"castle\" (content/structures/castle.json does not exist)"},
        {"worlds.json", [](Json& j) { j["Worlds"][0]["Levels"].push_back("../secrets"); },
         "content/worlds.json: Worlds[0].Levels[1]: \"../secrets\" is not a structure id"},
        {"worlds.json", [](Json& j) { j["Worlds"][0]["Palette"].erase("Sky"); },
         "content/worlds.json: Worlds[0].Palette.Sky: missing"},
        {"worlds.json", [](Json& j) { j["Worlds"][0]["LevelsCount"] = 0; },
         "content/worlds.json: Worlds[0].LevelsCount: expected a whole number from 1 to 100000"},
        {"worlds.json", [](Json& j) { j["Worlds"].push_back(j["Worlds"][0]); },
         "content/worlds.json: Worlds[1].Name: another world is already called \"Meadow\""},
    };
    for (const Case& c : cases) {
        // Adds the expected text to any failure inside the loop, since all cases fail on the same
        // source lines.
        SCOPED_TRACE(c.Expected);
        // Read again for each case because the cases do not all damage the same file.
        const Json original = folder.Read(c.File);
        Json broken = original;
        c.Break(broken);
        folder.Write(c.File, broken);
        auto library = StructureLibrary::Load(folder.Path());
        // EXPECT rather than ASSERT, so a failing case still reaches the restore below and the
        // remaining cases run.
        EXPECT_FALSE(library);
        // Searches for the text instead of comparing the whole message, so further errors beside
        // the expected one do not fail the case.
        EXPECT_NE(library.Message().find(c.Expected), std::string::npos) << library.Message();
        // Puts the file back through the same formatter that first wrote it. Without this the next
        // case would load two faults at once.
        folder.Write(c.File, original);
    }
    // Shows that the refusals came from the edits and that nothing was left damaged between cases.
    EXPECT_TRUE(StructureLibrary::Load(folder.Path())) << "the fixture is whole again";
}

TEST_F(StructureLibraryTest, FilesThatAreNotJsonAreRefused) {
    folder.Write("structures/tiny.json", std::string("{\"name\": \"Tiny\",\n  \"parts\": [\n"));
    auto library = StructureLibrary::Load(folder.Path());
    ASSERT_FALSE(library);
    EXPECT_NE(library.Message().find("content/structures/tiny.json: not valid JSON (line 3"), std::string::npos)
        << library.Message();
    fs::remove(folder.File("worlds.json"));
    // The structure is still broken at this point, yet the message is exactly one error: without
    // the catalogue, structure faults are not reported.
    EXPECT_EQ(StructureLibrary::Load(folder.Path()).Message(), "content/worlds.json: file not found");
}

TEST_F(StructureLibraryTest, AnUnbakedStructureIsRefused) {
    fs::remove(folder.File("structures/tiny.baked.json"));
    auto library = StructureLibrary::Load(folder.Path());
    ASSERT_FALSE(library);
    EXPECT_EQ(library.Message(),
              "content/structures/tiny.json: not baked (no tiny.baked.json); run the level baker (tools/level_baker)");
}

TEST_F(StructureLibraryTest, AStaleBakeIsRefused) {
    StructureSource moved = Tiny();
    // Raises "Back left" from 0.3 to 0.4. The source stays valid in itself, so the only thing
    // wrong is that the bake was made from the earlier position.
    moved.Parts[1].Position.y += 0.1f;
    folder.Write("structures/tiny.json", moved.ToJson());
    auto library = StructureLibrary::Load(folder.Path());
    ASSERT_FALSE(library);
    EXPECT_NE(library.Message().find("content/structures/tiny.baked.json: stale"), std::string::npos) << library.Message();
    EXPECT_NE(library.Message().find("run the level baker"), std::string::npos);

    const auto reports = StructureBaker::Check(folder.Path());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].State, StructureBaker::Report::Status::Stale);
    // Called without ids, unlike in WriteBaked. The load after it proves that baking again is all
    // a stale structure needs.
    StructureBaker::BakeAll(folder.Path());
    EXPECT_TRUE(StructureLibrary::Load(folder.Path()));
}

TEST_F(StructureLibraryTest, HandEditedBakedPiecesAreRefused) {
    struct Case {
        std::function<void(Json&)> Break;
        // Only the part after the file name; the loop puts the path in front. Texts ending in
        // "part " leave the number open.
        const char* Expected;
    };
    // Tiny has parts 0 to 5, so 9 is out of range and 0 is the tagged base. Copying one piece over
    // another uses a part twice, and erasing one leaves a part without its piece; both are
    // refused, as each untagged part needs exactly one entry.
    const Case cases[] = {
        {[](Json& j) { j["pieces"][0]["part"] = 9; }, "pieces[0].part: no part 9"},
        {[](Json& j) { j["pieces"][0]["part"] = 0; }, "pieces[0].part: part 0 is tagged IgnorePiece"},
        {[](Json& j) { j["pieces"][1] = j["pieces"][0]; }, "pieces[1].part: part "},
        {[](Json& j) { j["pieces"].erase(j["pieces"].begin()); }, "pieces: part "},
        {[](Json& j) { j["pieces"][2]["name"] = "Somebody else"; }, "pieces[2].name: part "},
        {[](Json& j) { j["pieces"][2]["LocalRotation"] = Json::array({2, 0, 0, 0}); }, "pieces[2].LocalRotation: expected a unit quaternion"},
        {[](Json& j) { j["pieces"][2]["ScaleInHands"] = -1; }, "pieces[2].ScaleInHands: expected a number above 0"},
    };
    const Json original = folder.Read("structures/tiny.baked.json");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Expected);
        // Each case starts from a fresh copy and overwrites the same file, so nothing has to be
        // restored in between.
        Json broken = original;
        c.Break(broken);
        folder.Write("structures/tiny.baked.json", broken);
        auto library = StructureLibrary::Load(folder.Path());
        ASSERT_FALSE(library);
        EXPECT_NE(library.Message().find(std::string("content/structures/tiny.baked.json: ") + c.Expected), std::string::npos)
            << library.Message();
    }
}

TEST_F(StructureLibraryTest, EveryBrokenStructureIsReportedAtOnce) {
    StructureSource other = Tiny();
    // Only the id changes. Both structures keep the name "Tiny", so names need not be unique,
    // while ids decide the file names.
    other.Id = "other";
    WriteBaked(folder, other);
    // Listing "tiny" twice is allowed, and it matters for the count of errors below.
    folder.Write("worlds.json", Worlds({"tiny", "other", "tiny"}));
    ASSERT_TRUE(StructureLibrary::Load(folder.Path()));

    fs::remove(folder.File("structures/tiny.baked.json"));
    Json broken = folder.Read("structures/other.json");
    broken["parts"][1]["position"] = "here";
    folder.Write("structures/other.json", broken);
    auto library = StructureLibrary::Load(folder.Path());
    ASSERT_FALSE(library);
    // One error for each broken structure, not for each level: "tiny" is played twice but reported
    // once, and its fault does not stop "other" from being checked.
    ASSERT_EQ(library.Errors().size(), 2u) << library.Message();
    EXPECT_NE(library.Message().find("tiny.json: not baked"), std::string::npos);
    EXPECT_NE(library.Message().find("other.json: parts[1].position: expected 3 numbers"), std::string::npos);
}

// The content the game ships: every world's structures load, and every
// baked file is what the level baker makes today (its --check).
TEST(CommittedContentTest, LoadsAndEveryBakeIsCurrent) {
    // Four steps up from this source file, through scene, game and tests, reach the repository
    // root. __FILE__ is the path as the compiler was given it, so a relative one works only from
    // the matching working directory.
    const fs::path content = fs::path(__FILE__).parent_path().parent_path().parent_path().parent_path() / "content";
    auto library = StructureLibrary::Load(content);
    ASSERT_TRUE(library) << library.Message();

    ASSERT_GE(library->Worlds().size(), 3u);
    const WorldInfo& first = library->Worlds()[0];
    // The set drops repeated levels, so the count below is of different structures, not of entries
    // in the list.
    const std::set<std::string> distinct(first.Levels.begin(), first.Levels.end());
    EXPECT_GE(distinct.size(), 8u);
    for (const std::string& id : library->StructureIds()) {
        // The ids come from the library itself, so the result is used without a null check.
        const auto* info = library->FindStructure(id);
        EXPECT_GE(info->PartCount, 40u) << id;
        EXPECT_LE(info->PartCount, 400u) << id;
    }

    for (const auto& report : StructureBaker::Check(content)) {
        // EXPECT lets the loop go on, so one run names each structure whose bake is out of date.
        EXPECT_EQ(report.State, StructureBaker::Report::Status::Current) << report.Id << ": " << report.Message;
    }
}

} // namespace
