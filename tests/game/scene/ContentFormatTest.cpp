/*
 * Checks the text forms that content files use: colours, numbers, error places, path labels, Euler
 * angles and whole structures. The number and structure cases go full circle, from a value to JSON
 * text through ContentWriter and back through ContentReader, and compare the result with the
 * start. The tests share no state, so each can run alone. Values that went through text are
 * compared exactly; only computed rotations get a tolerance.
 */
#include "game/base/ContentError.h"
#include "game/base/ContentReader.h"
#include "game/scene/ContentWriter.h"
#include "game/base/HexColor.h"
#include "game/scene/StructureSource.h"

#include <glm/gtc/epsilon.hpp>
#include <gtest/gtest.h>

#include <string>

using namespace game;

namespace {

// A colour is a hash and exactly six hex digits in either case, and alpha comes out as 1. 80 is
// 128, so the green of #FF8000 is 128/255 and not 0.5.
TEST(ContentFormatTest, HexColoursAreStrict) {
    EXPECT_EQ(HexColor::Parse("#FF8000"), glm::vec4(1.0f, 128.0f / 255.0f, 0.0f, 1.0f));
    EXPECT_EQ(HexColor::Parse("#ff8000"), HexColor::Parse("#FF8000"));
    // In turn: no hash, five digits, seven digits, letters beyond F, nothing at all, and a hash
    // alone. Parse reports each by an empty result, so callers must test it before they
    // dereference.
    for (const char* bad : {"FF8000", "#FF800", "#FF80000", "#GG8000", "", "#"}) EXPECT_FALSE(HexColor::Parse(bad)) << bad;
    EXPECT_EQ(HexColor::Format({1.0f, 128.0f / 255.0f, 0.0f}), "#FF8000");
    // Channels are clamped before they are scaled: 2 becomes FF and -1 becomes 00. 0.5 * 255 is
    // 127.5, which rounds up to 128, or 80.
    EXPECT_EQ(HexColor::Format({2.0f, -1.0f, 0.5f}), "#FF0080");
}

TEST(ContentFormatTest, NumbersAreWrittenShortAndReadBackExactly) {
    // 1/3 and 0.1f + 0.2f have no short exact decimal, and the last value is the largest finite
    // float, so too few digits or a rounding up would show.
    for (float value : {0.2f, 1.0f / 3.0f, -2.5f, 1e-7f, 123456.79f, 0.1f + 0.2f, 3.4028235e38f}) {
        const ContentWriter::Json json = ContentWriter::Number(value);
        const ContentWriter::Json reread = ContentReader::ParseText(json.dump(), "test").ToJson();
        // The text is read as a double and then narrowed, so the written digits must be enough to
        // pick out the same float. Plain equality is meant here.
        EXPECT_EQ(static_cast<float>(reread.get<double>()), value) << json.dump();
    }
    EXPECT_EQ(ContentWriter::Number(0.2f).dump(), "0.2");
    EXPECT_EQ(ContentWriter::Number(2.0f).dump(), "2");
    // Negative zero loses its sign in the file. The value still compares equal to zero, so only
    // the text can show this.
    EXPECT_EQ(ContentWriter::Number(-0.0f).dump(), "0");
}

TEST(ContentFormatTest, BadJsonNamesTheLineAndColumn) {
    try {
        ContentReader::ParseText("{\n  \"name\": \"x\",\n  \"parts\": [1, 2,, 3]\n}\n", "content/structures/x.json");
        FAIL() << "accepted broken JSON";
    } catch (const ContentError& e) {
        // The column counts from 1 and points at the second comma: the first one, after the 2,
        // stands in column 17.
        EXPECT_STREQ(e.what(), "content/structures/x.json: not valid JSON (line 3, column 18)");
    }
}

TEST(ContentFormatTest, LabelsStartAtTheContentFolder) {
    EXPECT_EQ(ContentReader::LabelFor("/work/main/content", "structures/well.json"), "content/structures/well.json");
    // A trailing slash gives a path whose last element is empty, so the folder's name has to be
    // found in spite of it.
    EXPECT_EQ(ContentReader::LabelFor("/work/main/content/", "worlds.json"), "content/worlds.json");
}

TEST(ContentFormatTest, EulerDegreesTurnAboutZThenXThenY) {
    const glm::vec3 up(0, 1, 0);
    // x first: up tips to +z; then y: +z swings round to +x.
    EXPECT_TRUE(glm::all(glm::epsilonEqual(StructureSource::RotationOf({90, 0, 0}) * up, glm::vec3(0, 0, 1), 1e-6f)));
    // This case fixes the order of x and y: with y first, up would stay where it is and then tip
    // to +z, not end at +x.
    EXPECT_TRUE(glm::all(glm::epsilonEqual(StructureSource::RotationOf({90, 90, 0}) * up, glm::vec3(1, 0, 0), 1e-6f)));
    EXPECT_TRUE(glm::all(glm::epsilonEqual(StructureSource::RotationOf({0, 90, 0}) * glm::vec3(1, 0, 0), glm::vec3(0, 0, -1), 1e-6f)));
    EXPECT_TRUE(glm::all(glm::epsilonEqual(StructureSource::RotationOf({0, 0, 90}) * glm::vec3(1, 0, 0), up, 1e-6f)));
}

TEST(ContentFormatTest, AStructureSurvivesWritingAndReadingBack) {
    StructureSource source;
    source.Id = "sample";
    source.Name = "Sample";
    source.Position = {2, 0, 2};
    source.IsBig = true;
    source.Gate = {-3.5f, 0, -3};
    source.Line = StructureSource::LineSource{{{1, 0.02f, 1}, {-1, 0.02f, 1}, {-1, 0.02f, -1}}, 0.05f, glm::vec4(1), true};
    StructureSource::PartSource base;
    base.Name = "Base";
    base.Mesh = {StructureSource::Shape::Box, {2, 0.1f, 2}, StructureSource::DefaultSegments};
    base.Color = *HexColor::Parse("#808080");
    base.Tag = "IgnorePiece";
    StructureSource::PartSource post = base;
    post.Name = "Post";
    post.Tag.clear();
    post.Mesh = {StructureSource::Shape::Cylinder, {0.2f, 1.5f, 0.2f}, 7};
    post.Position = {0.3f, 0.75f, -0.1f};
    post.Rotation = {0, 45, 0};
    post.Scale = {1, 1.5f, 1};
    // Cap is copied from post before post has children, so it starts with none of its own. It also
    // takes over post's rotation and scale.
    StructureSource::PartSource cap = post;
    cap.Name = "Cap";
    cap.Mesh = {StructureSource::Shape::Sphere, glm::vec3(0.3f), StructureSource::DefaultSegments};
    cap.Position = {0, 0.8f, 0};
    cap.Sway = true;
    post.Children.push_back(cap);
    // The parts are copied in here, so post must have its child by now. Later changes have to go
    // through source.Parts, as the move of the hash check does.
    source.Parts = {base, post};

    const StructureSource reread = StructureSource::FromJson(ContentReader::ParseText(ContentWriter::Format(source.ToJson()), "t"), "t", "sample");
    EXPECT_EQ(reread.Name, "Sample");
    EXPECT_EQ(reread.Position, source.Position);
    EXPECT_TRUE(reread.IsBig);
    EXPECT_EQ(reread.Gate, source.Gate);
    ASSERT_TRUE(reread.Line);
    EXPECT_EQ(reread.Line->Points, source.Line->Points);
    ASSERT_EQ(reread.Parts.size(), 2u);
    EXPECT_EQ(reread.Parts[0].Tag, "IgnorePiece");
    EXPECT_EQ(reread.Parts[1].Mesh, post.Mesh);
    EXPECT_EQ(reread.Parts[1].Rotation, post.Rotation);
    EXPECT_EQ(reread.Parts[1].Scale, post.Scale);
    ASSERT_EQ(reread.Parts[1].Children.size(), 1u);
    EXPECT_EQ(reread.Parts[1].Children[0].Mesh, cap.Mesh);
    EXPECT_TRUE(reread.Parts[1].Children[0].Sway);
    EXPECT_FALSE(reread.Parts[1].Sway) << "still unless the file says so";
    // Of the tagged Base, the Post and the Cap nested in it, just one counts as a piece.
    EXPECT_EQ(reread.PieceCount(), 1u);
    // The hash follows the content, not the layout of the file.
    const StructureSource compact = StructureSource::FromJson(ContentReader::ParseText(source.ToJson().dump(), "t"), "t", "sample");
    EXPECT_EQ(compact.Hash, reread.Hash);
    // A shift of 0.01 in one part is enough to need a new hash. This time the JSON goes straight
    // to FromJson, without passing through text.
    source.Parts[1].Position.x += 0.01f;
    const StructureSource moved = StructureSource::FromJson(source.ToJson(), "t", "sample");
    EXPECT_NE(moved.Hash, reread.Hash);
}

TEST(ContentFormatTest, APartsSwayIsABooleanOrTheFileIsRefusedNamingIt) {
    // The JSON library makes an object of a braced list whose entries are all pairs starting with
    // a string. Lists such as {1, 1, 1} have no such pairs and become arrays.
    ContentReader::Json part = {{"name", "Crown"},
                                {"mesh", {{"shape", "box"}, {"size", {1, 1, 1}}}},
                                {"color", "#808080"},
                                {"position", {0, 0, 0}},
                                {"rotation", {0, 0, 0}},
                                {"scale", {1, 1, 1}},
                                {"sway", true}};
    const ContentReader::Document swaying(part);
    EXPECT_TRUE(StructureSource::ParsePart(ContentReader(swaying, "t")).Sway);
    // A string must not be taken for true. Only the sway field changes between the two reads, so
    // the refusal can come from nothing else.
    part["sway"] = "yes";
    try {
        const ContentReader::Document broken(part);
        (void)StructureSource::ParsePart(ContentReader(broken, "t"));
        ADD_FAILURE() << "a sway that is no boolean was taken";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("sway"), std::string::npos) << e.what();
    }
}

} // namespace
