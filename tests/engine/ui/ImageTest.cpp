/*
 * Tests the meshes that Image builds for its simple, sliced and filled types, without a window or
 * a GPU. The fixture paints a one-sprite atlas, puts an image on a canvas and gives it that
 * sprite. Each test then changes settings on the image, calls BuildMesh and compares positions,
 * texture coordinates and area with values worked out by hand. BuildMesh reflects the settings at
 * the time of the call, so a test that changes them builds a new mesh.
 */
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteAtlasBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace engine;

namespace {

using Fill = Image::FillMethod;
using Origin = Image::Origin;

// A 200 x 100 image centred on its pivot: its rect is -100..100 x -50..50.
// Its sprite is a 40 x 20 box with 4 px borders (8 at the top).
class ImageTest : public ::testing::Test {
protected:
    // The sprite pointer comes from the atlas, so the atlas member must stay alive as long as it
    // is used. The EXPECT makes a failed sprite lookup show up here and not as a puzzling mesh
    // later.
    ImageTest() {
        SpriteAtlasBuilder builder;
        builder.Add("box", {40, 20}, [](SpritePainter& p) { p.Fill([](glm::vec2) { return -1.0f; }, glm::vec4(1)); }, {4, 4, 4, 8});
        atlas = builder.Build();
        GameObject& canvas = engine.CreateObject("canvas");
        canvas.AddComponent<Canvas>();
        GameObject& object = engine.CreateObject("image", &canvas.GetTransform());
        RectTransform::Of(object).Place({0.5f, 0.5f}, {0, 0}, {200, 100});
        image = &object.AddComponent<Image>();
        EXPECT_TRUE(image->SetSprite(atlas, "box"));
        sprite = atlas->Find("box");
    }

    // Adds up the triangle areas and checks the winding on the way, so a flipped or zero-area
    // triangle fails even when the total is right.
    static double Area(const UiMesh& mesh) {
        double area = 0;
        for (const UiMesh::Part& part : mesh.Parts) {
            // Written as i + 2 < size because size() - 2 would wrap round to a huge number for an
            // empty index list.
            for (size_t i = 0; i + 2 < part.Indices.size(); i += 3) {
                const glm::vec3 a = part.Vertices[part.Indices[i]].Position;
                const glm::vec3 b = part.Vertices[part.Indices[i + 1]].Position;
                const glm::vec3 c = part.Vertices[part.Indices[i + 2]].Position;
                // The z part of the cross product of two edges, which is twice the signed area.
                // For (-100,-50), (100,-50), (100,50) it is 200 * 100 - 0 * 200 = 20000, so the
                // triangle covers 10000.
                const double twice = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
                EXPECT_GT(twice, 0.0) << "every triangle turns counter-clockwise";
                area += twice / 2;
            }
        }
        return area;
    }

    // A set, so corners that are repeated in the mesh count once and the vertex order does not
    // matter. Positions are compared exactly.
    static std::set<std::pair<float, float>> Points(const UiMesh& mesh) {
        std::set<std::pair<float, float>> out;
        for (const UiMesh::Part& part : mesh.Parts)
            for (const UiVertex& v : part.Vertices) out.insert({v.Position.x, v.Position.y});
        return out;
    }

    // Declared first because the engine reference is initialised from it, and members are
    // destroyed in reverse order, so the backend goes last.
    HeadlessBackend backend;
    Engine& engine = backend.GetEngine();
    std::shared_ptr<SpriteAtlas> atlas;
    const Sprite* sprite = nullptr;
    Image* image = nullptr;
};

TEST_F(ImageTest, SimpleIsOneQuadOverTheRectWithTheSpritesCoordinates) {
    image->SetColor({1, 0.5f, 0.25f, 0.8f});
    image->SetTint({0.5f, 1, 1, 0.5f});
    const UiMesh mesh = image->BuildMesh();
    ASSERT_EQ(mesh.Parts.size(), 1u);
    const UiMesh::Part& part = mesh.Parts[0];
    EXPECT_EQ(part.Texture, &atlas->Bitmap());
    ASSERT_EQ(part.Vertices.size(), 4u);
    EXPECT_EQ(part.Indices.size(), 6u);
    // Vertex 0 is the bottom-left corner and vertex 2 the top-right one; the fill tests rely on
    // the same order.
    EXPECT_EQ(part.Vertices[0].Position, glm::vec3(-100, -50, 0));
    EXPECT_EQ(part.Vertices[2].Position, glm::vec3(100, 50, 0));
    EXPECT_EQ(part.Vertices[0].Uv, sprite->UvAt({0, 0}));
    EXPECT_EQ(part.Vertices[2].Uv, sprite->UvAt({1, 1}));
    // Colour and tint multiply channel by channel: 1 * 0.5, 0.5 * 1, 0.25 * 1 and, for alpha, 0.8
    // * 0.5 = 0.4.
    EXPECT_EQ(part.Vertices[1].Color, glm::vec4(0.5f, 0.5f, 0.25f, 0.4f));
    EXPECT_DOUBLE_EQ(Area(mesh), 200.0 * 100.0);

    // Without a sprite: a plain coloured quad.
    image->ClearSprite();
    const UiMesh plain = image->BuildMesh();
    ASSERT_EQ(plain.Parts.size(), 1u);
    EXPECT_EQ(plain.Parts[0].Texture, nullptr);
}

TEST_F(ImageTest, SlicedKeepsTheBordersAndStretchesTheMiddle) {
    image->SetType(Image::Type::Sliced);
    const UiMesh mesh = image->BuildMesh();
    ASSERT_EQ(mesh.Parts.size(), 1u);
    const UiMesh::Part& part = mesh.Parts[0];
    // A grid of 4 x 4 shared vertices makes 9 quads, and 9 * 6 gives the 54 indices.
    ASSERT_EQ(part.Vertices.size(), 16u);
    EXPECT_EQ(part.Indices.size(), 54u);
    std::set<float> xs, ys;
    for (const UiVertex& v : part.Vertices) {
        xs.insert(v.Position.x);
        ys.insert(v.Position.y);
    }
    // Borders keep their pixel size: 4 in from the left and right gives -96 and 96. Vertically, 4
    // from the bottom is -46 and 8 from the top is 42.
    EXPECT_EQ(xs, (std::set<float>{-100, -96, 96, 100}));
    EXPECT_EQ(ys, (std::set<float>{-50, -46, 42, 50}));
    // The inner corner's coordinates are those of the border inside the sprite.
    const UiVertex& inner = part.Vertices[5]; // row 1, column 1
    EXPECT_EQ(inner.Position, glm::vec3(-96, -46, 0));
    EXPECT_EQ(inner.Uv, sprite->UvAt({4.0f / 40, 4.0f / 20}));
    EXPECT_DOUBLE_EQ(Area(mesh), 200.0 * 100.0);

    // Too small for its borders: they shrink evenly and meet.
    image->GetGameObject().GetComponent<RectTransform>()->SetSizeDelta({6, 6});
    std::set<float> smallYs;
    const UiMesh small = image->BuildMesh();
    for (const UiVertex& v : small.Parts[0].Vertices) smallYs.insert(v.Position.y);
    std::set<float> smallXs;
    for (const UiVertex& v : small.Parts[0].Vertices) smallXs.insert(v.Position.x);
    // The borders want 4 + 8 = 12 of a height of 6, so both are halved to 2 and 4 and meet at -1.
    EXPECT_EQ(smallYs, (std::set<float>{-3, -1, 3}));
    // Each axis shrinks by its own factor: 4 + 4 = 8 into a width of 6 gives 3 a side, meeting at
    // 0.
    EXPECT_EQ(smallXs, (std::set<float>{-3, 0, 3}));

    // Twice the pixels: borders twice the size.
    image->GetGameObject().GetComponent<RectTransform>()->SetSizeDelta({200, 100});
    // The 4 px side borders become 8, so the inner columns move to -92 and 92.
    image->SetBorderScale(2);
    std::set<float> scaledXs;
    const UiMesh scaled = image->BuildMesh();
    for (const UiVertex& v : scaled.Parts[0].Vertices) scaledXs.insert(v.Position.x);
    EXPECT_EQ(scaledXs, (std::set<float>{-100, -92, 92, 100}));
}

struct LinearCase {
    std::string Name;
    Fill Method;
    Origin From;
    float Amount;
    glm::vec2 Min, Max; // the filled quad; none when Min == Max
};

// The filled part is the amount times the rect's length along the fill axis, measured from the
// origin's side. A quarter from the left is 0.25 * 200 = 50 wide, so it runs from -100 to -50; a
// quarter from the top is 25 high, from 25 to 50.
TEST_F(ImageTest, HorizontalAndVerticalFillsCoverTheirShare) {
    image->SetType(Image::Type::Filled);
    const std::vector<LinearCase> cases = {
        {"nothing", Fill::Horizontal, Origin::Left, 0, {0, 0}, {0, 0}},
        {"a quarter from the left", Fill::Horizontal, Origin::Left, 0.25f, {-100, -50}, {-50, 50}},
        {"a quarter from the right", Fill::Horizontal, Origin::Right, 0.25f, {50, -50}, {100, 50}},
        {"all", Fill::Horizontal, Origin::Left, 1, {-100, -50}, {100, 50}},
        {"half from the bottom", Fill::Vertical, Origin::Bottom, 0.5f, {-100, -50}, {100, 0}},
        {"a quarter from the top", Fill::Vertical, Origin::Top, 0.25f, {-100, 25}, {100, 50}},
    };
    for (const LinearCase& c : cases) {
        SCOPED_TRACE(c.Name);
        image->SetFillMethod(c.Method);
        image->SetFillOrigin(c.From);
        image->SetFillAmount(c.Amount);
        const UiMesh mesh = image->BuildMesh();
        if (c.Min == c.Max) {
            // Counts triangles rather than parts, so a mesh with an empty part would pass as well.
            EXPECT_EQ(mesh.TriangleCount(), 0u);
            continue;
        }
        ASSERT_EQ(mesh.Parts.size(), 1u);
        const UiMesh::Part& part = mesh.Parts[0];
        ASSERT_EQ(part.Vertices.size(), 4u);
        EXPECT_EQ(glm::vec2(part.Vertices[0].Position), c.Min);
        EXPECT_EQ(glm::vec2(part.Vertices[2].Position), c.Max);
        // The sprite is cut, not squeezed.
        const glm::vec2 fraction = (c.Max + glm::vec2(100, 50)) / glm::vec2(200, 100);
        // The corner's place in the full rect gives its place in the sprite. For a quarter from
        // the left, (-50, 50) becomes (50, 100) / (200, 100) = (0.25, 1).
        EXPECT_EQ(part.Vertices[2].Uv, sprite->UvAt(fraction));
    }
}

struct RadialCase {
    std::string Name;
    Origin From;
    bool Clockwise;
    float Amount;
    double Area;
    std::set<std::pair<float, float>> Points;
};

// The sweep angle is measured as if the rect were a square and then stretched with it. An eighth
// therefore ends exactly in the corner (100, 50), although the true angle to that corner of a 200
// x 100 rect is not 45 degrees. The triangle up to there covers 0.5 * 50 * 100 = 2500, an eighth
// of the whole.
TEST_F(ImageTest, RadialFillSweepsFromItsOriginAroundTheCentre) {
    image->SetType(Image::Type::Filled);
    image->SetFillMethod(Fill::Radial360);
    const double whole = 200.0 * 100.0;
    const std::vector<RadialCase> cases = {
        {"nothing", Origin::Top, true, 0, 0, {}},
        {"an eighth clockwise from the top", Origin::Top, true, 0.125f, whole / 8, {{0, 0}, {0, 50}, {100, 50}}},
        {"a quarter clockwise from the top", Origin::Top, true, 0.25f, whole / 4, {{0, 0}, {0, 50}, {100, 50}, {100, 0}}},
        {"a quarter anticlockwise from the top", Origin::Top, false, 0.25f, whole / 4, {{0, 0}, {0, 50}, {-100, 50}, {-100, 0}}},
        {"half clockwise from the bottom", Origin::Bottom, true, 0.5f, whole / 2, {{0, 0}, {0, -50}, {-100, -50}, {-100, 50}, {0, 50}}},
        {"a quarter clockwise from the right", Origin::Right, true, 0.25f, whole / 4, {{0, 0}, {100, 0}, {100, -50}, {0, -50}}},
        {"a quarter anticlockwise from the left", Origin::Left, false, 0.25f, whole / 4, {{0, 0}, {-100, 0}, {-100, -50}, {0, -50}}},
        {"all", Origin::Top, true, 1, whole, {{0, 0}, {0, 50}, {100, 50}, {100, -50}, {-100, -50}, {-100, 50}}},
    };
    for (const RadialCase& c : cases) {
        SCOPED_TRACE(c.Name);
        image->SetFillOrigin(c.From);
        image->SetFillClockwise(c.Clockwise);
        image->SetFillAmount(c.Amount);
        const UiMesh mesh = image->BuildMesh();
        EXPECT_NEAR(Area(mesh), c.Area, 1e-6);
        // The centre belongs to each non-empty sweep. For the full circle the start and end points
        // coincide at (0, 50), and the set holds that point once.
        EXPECT_EQ(Points(mesh), c.Points);
    }

    // Part way along an edge: a third from the top, clockwise, ends 120 degrees round,
    // on the right edge below the middle, where the square's diagonal would put it.
    image->SetFillOrigin(Origin::Top);
    image->SetFillClockwise(true);
    image->SetFillAmount(1.0f / 3);
    // The area comes to 5000 + 1443.4 = 6443.4, less than a third of 20000: the amount is a share
    // of the angle, and it matches the share of the area only at multiples of an eighth.
    const UiMesh third = image->BuildMesh();
    // The top-right quarter, plus the triangle from the right edge's middle down to there.
    EXPECT_NEAR(Area(third), whole / 4 + 0.5 * 100 * 50 * std::tan(glm::radians(30.0)), 1e-2);
    // Without this flag the loop would pass when no vertex lies on the right edge below the
    // middle.
    bool reachedBelowMiddle = false;
    for (const UiVertex& v : third.Parts[0].Vertices)
        if (v.Position.x == 100 && v.Position.y < 0) {
            // 120 degrees is 30 past the right-hand direction, so the sweep ends at -50 *
            // tan(30°), about -28.87.
            EXPECT_NEAR(v.Position.y, -50 * std::tan(glm::radians(30.0)), 1e-3);
            reachedBelowMiddle = true;
        }
    EXPECT_TRUE(reachedBelowMiddle);
    // Texture coordinates follow the positions.
    for (const UiVertex& v : third.Parts[0].Vertices) {
        const glm::vec2 fraction = (glm::vec2(v.Position) + glm::vec2(100, 50)) / glm::vec2(200, 100);
        EXPECT_NEAR(v.Uv.x, sprite->UvAt(fraction).x, 1e-6f);
        EXPECT_NEAR(v.Uv.y, sprite->UvAt(fraction).y, 1e-6f);
    }
}

TEST_F(ImageTest, BadValuesAreCleanedUp) {
    image->SetFillAmount(1.5f);
    EXPECT_EQ(image->FillAmount(), 1.0f);
    image->SetFillAmount(-1);
    EXPECT_EQ(image->FillAmount(), 0.0f);
    // NaN fails every ordered comparison, so it needs its own check: a clamp built from
    // comparisons can let it through.
    image->SetFillAmount(std::nanf(""));
    EXPECT_EQ(image->FillAmount(), 0.0f);

    LogCapture log;
    EXPECT_FALSE(image->SetSprite(atlas, "missing"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "missing"));
    // A failed SetSprite also drops the sprite that was set before, here the fixture's box.
    EXPECT_EQ(image->GetSprite(), nullptr);

    // A rect with no area draws nothing.
    image->GetGameObject().GetComponent<RectTransform>()->SetSizeDelta({0, 100});
    // One zero side is enough; the height is still 100.
    EXPECT_EQ(image->BuildMesh().TriangleCount(), 0u);
}

} // namespace
